#pragma once

#include "core/model/records/TaskRecord.h"
#include "core/store/HeadKeep.h"
#include "core/store/RowScreen.h"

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

// A walk of a list's open to-dos in one order through a keep (KeptWalk),
// where each row is first read as its rowid and whether it meets a screen
// of the keep's (a tag's, a kind's), and only those meeting it are decoded
// and put to the keep. Passing over a row costs a fourth of decoding it, so
// the walk looks at 15,000 rows in about the time KeptWalk looks at 5,000.
// The statement's arguments are the screen's values, `first` (a
// condition's), the list, the rows wanted and the rows passed over
// (StoreStatements::screenedOpenOfListFrom).
class ScreenedWalk {
public:
    ScreenedWalk(QString sql, QString listID, RowScreen screen, HeadKeep keep, std::vector<sql::Value> first = {})
        : sql_(std::move(sql)), listID_(std::move(listID)), screen_(std::move(screen)), keep_(std::move(keep)),
          first_(std::move(first))
    {
    }

    static constexpr std::int64_t lookedAtUpTo = 15000;
    // Past as many rows decoded as KeptWalk looks at the walk would
    // outlast a frame: the screen then lets through rows the keep turns
    // down.
    static constexpr std::int64_t decodedUpTo = 5000;

    // The rows a walk may still look at and decode: walks one after another
    // (a list's, then the next list's) share one.
    struct Budget {
        std::int64_t lookedAt = lookedAtUpTo;
        std::int64_t decoded = decodedUpTo;
    };

    // The rows kept, in the statement's order, appended to `kept`: `wanted`
    // of them, or fewer where the walk reached the end of the rows; none
    // past lookedAtUpTo rows looked at or decodedUpTo decoded.
    std::optional<std::vector<TaskRecord>> walk(
        sql::Handle& h, std::size_t wanted, std::vector<TaskRecord> kept = {}) const;
    // The same within what is left of `budget`, which it takes from.
    std::optional<std::vector<TaskRecord>> walkWithin(
        sql::Handle& h, std::size_t wanted, std::vector<TaskRecord> kept, Budget& budget) const;

private:
    // Rows gathered past those wanted on a second pass, and a batch decoded
    // at the least.
    static constexpr std::size_t firstMore = 64;

    // Those of the `screened` rows the keep keeps, decoded a batch at a
    // time, `upTo` at most, and appended to `kept` until it holds `wanted`;
    // the rows decoded.
    std::int64_t keepFrom(const std::vector<std::int64_t>& screened, std::size_t wanted,
        std::vector<TaskRecord>& kept, std::int64_t upTo, sql::Handle& h) const;

    QString sql_;
    QString listID_;
    RowScreen screen_;
    HeadKeep keep_;
    std::vector<sql::Value> first_;
};

} // namespace tf
