#pragma once

#include "core/model/records/TaskRecord.h"
#include "core/store/HeadKeep.h"
#include "core/store/RowScreen.h"
#include "core/store/ScreenedWalk.h"
#include "platform/sql/Arguments.h"
#include "platform/sql/Value.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace tf {

namespace sql {
class Handle;
}

// The first of a list's open to-dos by title, as its whole sorts them
// (lower-cased as Unicode has it, composed, compared by code points, then the
// ids as plain text), among those that meet a condition on their columns.
class TitleHead {
public:
    // `condition` (every open to-do where empty) binds `values` to its ?s.
    explicit TitleHead(QString listID, QString condition = {}, std::vector<sql::Value> values = {});

    // The first `wanted` that `keep` keeps (every one when empty), fewer where
    // there are no more: those in ASCII walked off their index in its order,
    // then those outside it off the index of their keys, up to the first
    // walk's last where it found `wanted`, merged. None where a walk looks at
    // more than a frame allows. `screen`, met by every to-do `keep` keeps,
    // lets the walks pass over more rows (ScreenedWalk).
    std::optional<std::vector<TaskRecord>> walked(std::size_t wanted, const HeadKeep& keep, sql::Handle& h,
        const std::optional<RowScreen>& screen = std::nullopt) const;
    // The same through `screen`, both walks within what is left of
    // `budget`, which they take from.
    std::optional<std::vector<TaskRecord>> walkedWithin(std::size_t wanted, const HeadKeep& keep, sql::Handle& h,
        const RowScreen& screen, ScreenedWalk::Budget& budget) const;

    // The first `wanted` of the few to-dos whose ids and titles `sql` reads,
    // sorted whole; only those are read whole.
    std::vector<TaskRecord> sorted(
        const QString& sql, const sql::Arguments& arguments, std::size_t wanted, sql::Handle& h) const;

private:
    std::optional<std::vector<TaskRecord>> walkedBoth(std::size_t wanted, const HeadKeep& keep, sql::Handle& h,
        const std::optional<RowScreen>& screen, ScreenedWalk::Budget* budget) const;

    QString listID_;
    QString condition_;
    std::vector<sql::Value> values_;
};

} // namespace tf
