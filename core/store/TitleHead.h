#pragma once

#include "core/model/records/TaskRecord.h"
#include "core/store/HeadKeep.h"
#include "core/store/RowScreen.h"
#include "platform/sql/Arguments.h"
#include "platform/sql/Value.h"

#include <QString>

#include <cstddef>
#include <cstdint>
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
    // those outside it read as id and title alone, walked in their code
    // points' order until those before the ASCII walk's last are all read
    // (their own first `wanted`, where it finds fewer), and sorted in. None
    // where more than outsideAsciiUpTo of those are read (as where thousands
    // of titles start with one letter), or where the walk or the keep look at
    // more than a frame allows. `screen`, met by every to-do `keep` keeps,
    // lets the walk in ASCII pass over more rows (ScreenedWalk).
    std::optional<std::vector<TaskRecord>> walked(std::size_t wanted, const HeadKeep& keep, sql::Handle& h,
        const std::optional<RowScreen>& screen = std::nullopt) const;

    // The first `wanted` of the few to-dos whose ids and titles `sql` reads,
    // sorted whole; only those are read whole.
    std::vector<TaskRecord> sorted(
        const QString& sql, const sql::Arguments& arguments, std::size_t wanted, sql::Handle& h) const;

    // Each title outside ASCII read, lower-cased and composed costs about
    // 0.9 us in a release build (66,667 of them, none in ASCII, took 59 ms
    // of the window's thread in TaskListBench): past these many, with the
    // pane's own 3 ms, a frame would run out.
    static constexpr std::int64_t outsideAsciiUpTo = 12000;

private:
    // The condition's values, the list, then `after`.
    sql::Arguments arguments(std::vector<sql::Value> after) const;

    QString listID_;
    QString condition_;
    std::vector<sql::Value> values_;
};

} // namespace tf
