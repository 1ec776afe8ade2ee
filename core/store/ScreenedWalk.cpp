// The rows meeting the screen are read as far as the rows still wanted:
// where the keep takes them all, as it mostly does, one pass of the
// statement reads the head. A keep that turns some down starts another
// pass past the rows looked at.

#include "core/store/ScreenedWalk.h"

#include "core/store/RowCoding.h"
#include "core/store/StoreStatements.h"
#include "platform/sql/Handle.h"
#include "platform/sql/LiveRow.h"

#include <QByteArray>

#include <utility>

namespace tf {

namespace {

QByteArray jsonArray(const std::vector<std::int64_t>& rowids)
{
    QByteArray out = "[";
    for (const std::int64_t rowid : rowids) {
        if (out.size() > 1)
            out += ',';
        out += QByteArray::number(static_cast<qlonglong>(rowid));
    }
    return out + ']';
}

} // namespace

std::optional<std::vector<TaskRecord>> ScreenedWalk::walk(
    sql::Handle& h, std::size_t wanted, std::vector<TaskRecord> kept) const
{
    std::int64_t lookedAt = 0;
    while (kept.size() < wanted) {
        if (lookedAt >= lookedAtUpTo)
            return std::nullopt;
        const std::size_t still = wanted - kept.size();
        const std::int64_t limit = lookedAtUpTo - lookedAt;
        std::vector<sql::Value> arguments = screen_.values();
        arguments.insert(arguments.end(), {listID_, limit, lookedAt});
        std::vector<std::int64_t> screened;
        std::int64_t read = 0;
        h.eachInPlaceWhile(sql_, sql::Arguments(std::move(arguments)), [&](const sql::LiveRow& row) {
            ++read;
            // A condition on a null column is null: not met.
            if (row.optionalInteger(1).value_or(0) != 0)
                screened.push_back(row.integer(0));
            return screened.size() < still;
        });
        lookedAt += read;
        std::vector<TaskRecord> rows = RowCoding::queryAll<TaskRecord>(
            h, StoreStatements::tasksOfRowIDs(), {QString::fromLatin1(jsonArray(screened))}, screened.size());
        for (TaskRecord& task : rows) {
            if (!keep_ || keep_(task))
                kept.push_back(std::move(task));
        }
        // Short of the rows asked for and of the screened wanted, the rows
        // ran out.
        if (read < limit && screened.size() < still)
            break;
    }
    return kept;
}

} // namespace tf
