// A pass of the statement gathers the rows meeting the screen, as many as
// are still wanted, and decodes them a batch at a time until the keep has
// kept enough: where it keeps them all, as it mostly does, one pass reads
// the head. A keep that turns some down (those by hand already named,
// titles of a longer tag) starts another pass past the rows looked at,
// gathering more than are wanted, twice as many more each time, so that
// the passes, each reading its way past the rows before it, stay few.

#include "core/store/ScreenedWalk.h"

#include "core/store/IDArray.h"
#include "core/store/RowCoding.h"
#include "core/store/StoreStatements.h"
#include "platform/sql/Handle.h"
#include "platform/sql/LiveRow.h"

#include <algorithm>
#include <utility>

namespace tf {

std::optional<std::vector<TaskRecord>> ScreenedWalk::walk(
    sql::Handle& h, std::size_t wanted, std::vector<TaskRecord> kept) const
{
    Budget budget;
    return walkWithin(h, wanted, std::move(kept), budget);
}

std::optional<std::vector<TaskRecord>> ScreenedWalk::walkWithin(
    sql::Handle& h, std::size_t wanted, std::vector<TaskRecord> kept, Budget& budget) const
{
    std::int64_t lookedAt = 0;
    std::int64_t decoded = 0;
    const std::int64_t lookedAtLeft = budget.lookedAt;
    const std::int64_t decodedLeft = budget.decoded;
    const auto spent = [&] {
        budget.lookedAt -= lookedAt;
        budget.decoded -= decoded;
    };
    // A first pass gathers only the rows wanted: the keep mostly keeps them
    // all, and gathering more would walk further than the head lies.
    std::size_t more = 0;
    while (kept.size() < wanted) {
        if (lookedAt >= lookedAtLeft) {
            spent();
            return std::nullopt;
        }
        const std::size_t toGather = wanted - kept.size() + more;
        const std::int64_t limit = lookedAtLeft - lookedAt;
        std::vector<sql::Value> arguments = screen_.values();
        arguments.insert(arguments.end(), first_.begin(), first_.end());
        arguments.insert(arguments.end(), {listID_, limit, lookedAt});
        std::vector<std::int64_t> screened;
        std::int64_t read = 0;
        h.eachInPlaceWhile(sql_, sql::Arguments(std::move(arguments)), [&](const sql::LiveRow& row) {
            ++read;
            // A condition on a null column is null: not met.
            if (row.optionalInteger(1).value_or(0) != 0)
                screened.push_back(row.integer(0));
            return screened.size() < toGather;
        });
        lookedAt += read;
        decoded += keepFrom(screened, wanted, kept, decodedLeft - decoded, h);
        if (kept.size() < wanted && decoded >= decodedLeft) {
            spent();
            return std::nullopt;
        }
        // Short of the rows asked for and of the screened to gather, the rows
        // ran out.
        if (read < limit && screened.size() < toGather)
            break;
        more = std::max(firstMore, 2 * more);
    }
    spent();
    return kept;
}

std::int64_t ScreenedWalk::keepFrom(const std::vector<std::int64_t>& screened, std::size_t wanted,
    std::vector<TaskRecord>& kept, std::int64_t upTo, sql::Handle& h) const
{
    std::int64_t decoded = 0;
    auto next = screened.begin();
    while (next != screened.end() && kept.size() < wanted && decoded < upTo) {
        const auto batch = std::min<std::ptrdiff_t>(
            {static_cast<std::ptrdiff_t>(std::max(wanted - kept.size(), firstMore)), screened.end() - next,
                static_cast<std::ptrdiff_t>(upTo - decoded)});
        std::vector<TaskRecord> rows = RowCoding::queryAllInPlaces<TaskRecord>(h, StoreStatements::tasksOfRowIDs(),
            {IDArray::ofRowIDs({next, next + batch})}, static_cast<std::size_t>(batch));
        next += batch;
        decoded += batch;
        for (TaskRecord& task : rows) {
            if (kept.size() < wanted && (!keep_ || keep_(task)))
                kept.push_back(std::move(task));
        }
    }
    return decoded;
}

} // namespace tf
