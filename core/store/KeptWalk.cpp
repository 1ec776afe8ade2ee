// Rows are decoded only for the batch they are in: a keep that takes most
// rows reads little more than a screenful.

#include "core/store/KeptWalk.h"

#include "core/store/RowCoding.h"

#include <algorithm>
#include <utility>

namespace tf {

std::optional<std::vector<TaskRecord>> KeptWalk::walk(
    sql::Handle& h, std::size_t wanted, std::vector<TaskRecord> kept) const
{
    std::int64_t lookedAt = 0;
    // A first batch of the rows still wanted, which a keep of all fills.
    auto batch = static_cast<std::int64_t>(wanted - std::min(wanted, kept.size()));
    while (kept.size() < wanted) {
        if (lookedAt >= lookedAtUpTo)
            return std::nullopt;
        batch = std::clamp<std::int64_t>(batch, 1, lookedAtUpTo - lookedAt);
        std::vector<sql::Value> arguments = first_;
        arguments.insert(arguments.end(), {listID_, batch, lookedAt});
        std::vector<TaskRecord> rows = RowCoding::queryAll<TaskRecord>(h, sql_, sql::Arguments(std::move(arguments)));
        for (TaskRecord& task : rows) {
            if (kept.size() < wanted && (!keep_ || keep_(task)))
                kept.push_back(std::move(task));
        }
        lookedAt += static_cast<std::int64_t>(rows.size());
        if (static_cast<std::int64_t>(rows.size()) < batch)
            break;
        batch *= 2;
    }
    return kept;
}

} // namespace tf
