#pragma once

#include "core/model/records/TaskRecord.h"
#include "core/store/HeadKeep.h"
#include "platform/sql/Value.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace tf {

namespace sql {
class Handle;
}

// A walk of a list's open to-dos in one order, read in growing batches off a
// statement whose arguments are `first` (a condition's), the list, the rows
// wanted and the rows passed over, keeping those `keep` keeps, until
// `wanted` are kept, the rows run out, or 5,000 are looked at: then there is
// no telling what follows within a frame, and no head.
class KeptWalk {
public:
    KeptWalk(QString sql, QString listID, HeadKeep keep, std::vector<sql::Value> first = {})
        : sql_(std::move(sql)), listID_(std::move(listID)), keep_(std::move(keep)), first_(std::move(first))
    {
    }

    // The rows kept, in the statement's order, appended to `kept`: `wanted`
    // of them, or fewer where the walk reached the end of the rows.
    std::optional<std::vector<TaskRecord>> walk(
        sql::Handle& h, std::size_t wanted, std::vector<TaskRecord> kept = {}) const;

    // Past this many rows looked at the walk would outlast a frame.
    static constexpr std::int64_t lookedAtUpTo = 5000;

private:
    QString sql_;
    QString listID_;
    HeadKeep keep_;
    std::vector<sql::Value> first_;
};

} // namespace tf
