#pragma once

#include "core/model/records/TaskRecord.h"
#include "core/store/ApartSort.h"
#include "core/store/HeadKeep.h"
#include "core/store/ListSort.h"
#include "core/store/RowScreen.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace tf {

namespace sql {
class Handle;
class Row;
}

// A long list's first screenful in sections of its to-dos' assignees, read
// without reading the list.
namespace AssigneeSectionHeads {

// One section: the open to-dos assigned to any of `assignees`, and, when
// `unassigned`, those assigned to nobody.
struct Section {
    QStringList assignees;
    bool unassigned = false;
};

// The section's members: its assignees, then nobody (none) when it holds
// the unassigned.
std::vector<std::optional<QString>> membersOf(const Section& section);

// The users the list's open to-dos are assigned to, each once, by id.
QStringList openAssignees(const QString& listID, sql::Handle& h);
// The same for every list.
QStringList everyOpenAssignee(sql::Handle& h);

// The list's open to-dos held by one of `assignees` that their assignee
// claimed or made a comment, link or subtask on, in its own order: every
// other to-do an agent holds open is queued. None where they are more than
// `upTo`.
std::optional<std::vector<TaskRecord>> markedOfAssignees(
    const QString& listID, const QStringList& assignees, std::int64_t upTo, sql::Handle& h);
// The same to-dos, in `listID` or in any list, each only as its keys (its
// id, list, position and assignee), read off their worked entries alone, in
// no order; none where they are more than `upTo`.
std::optional<std::vector<TaskRecord>> markedKeys(
    const std::optional<QString>& listID, const QStringList& assignees, std::int64_t upTo, sql::Handle& h);
// A worked entry's keys, of a row of task_id, list_id, position and
// assignee_id (StoreStatements::workedKeys, workedKeysOfIDs).
TaskRecord workedKeyOf(const sql::Row& row);
// The keys of the worked entries among those of `ids` (workedSince gives
// such) that lie in one of `listIDs`, in no order.
std::vector<TaskRecord> workedKeysOfIDs(const QStringList& ids, const QStringList& listIDs, sql::Handle& h);
// The rowids of those open to-dos, in `listID` or in any list, in the
// table's order; none where they are more than `upTo`.
std::optional<std::vector<std::int64_t>> markedRows(
    const std::optional<QString>& listID, const QStringList& assignees, std::int64_t upTo, sql::Handle& h);
// The ids of those open to-dos, in `listID` or in any list, that their
// assignee may have been at since `since`: made something on at or after
// it, or claimed and assigned then or at no time that can be read. Of a
// to-do their assignee claimed or made something on since its assignment,
// and whose latest act or assignment is that late, the id is among them.
// None where they are more than `upTo`, or the acts of `assignees` since,
// done to-dos' too, more than `actsUpTo` (where not given, four times
// `upTo`).
std::optional<QStringList> workedSince(const std::optional<QString>& listID, const QStringList& assignees,
    const QDateTime& since, std::int64_t upTo, sql::Handle& h, std::optional<std::int64_t> actsUpTo = std::nullopt);
// Ids among which are all of workedSince's, read without seeking each act's
// to-do among the worked ones: those of the to-dos `assignees` made
// something on at or after `since`, done ones' and those of other lists
// too, and those workedSince gives of their claimed ones assigned since.
// None where they are more than `upTo`, or the acts since more than four
// times that.
std::optional<QStringList> actedSince(const std::optional<QString>& listID, const QStringList& assignees,
    const QDateTime& since, std::int64_t upTo, sql::Handle& h);
// How many comments, links and subtasks `assignees` made at or after
// `since`, done to-dos' too, counted no further than one past `upTo`.
std::int64_t madeSince(const QStringList& assignees, const QDateTime& since, std::int64_t upTo, sql::Handle& h);
// Whether the open to-do's assignee claimed or made a comment, link or
// subtask on it.
bool isWorked(const QString& taskID, sql::Handle& h);
// The open to-dos held by one of `assignees`, in `listID` or in any list,
// that their assignee did not claim: every queued one is among them.
struct Unclaimed {
    // Their rowids, in the table's order.
    std::vector<std::int64_t> rows;
    // Their ids, in no order.
    QStringList ids;
};
// None where they are more than `upTo`.
std::optional<Unclaimed> unclaimedOf(
    const std::optional<QString>& listID, const QStringList& assignees, std::int64_t upTo, sql::Handle& h);
// The to-dos of the rowids `rows`, in that order.
std::vector<TaskRecord> tasksOfRows(const std::vector<std::int64_t>& rows, sql::Handle& h);
// The to-dos of `keys` (markedKeys, workedKeyOf), whole, in their order.
std::vector<TaskRecord> wholeOfKeys(const std::vector<TaskRecord>& keys, sql::Handle& h);

// The list's first `rows` open to-dos in its own order but those of
// `passedOver`.
std::vector<TaskRecord> openHeadPassingOver(
    const QString& listID, const QStringList& passedOver, std::int64_t rows, sql::Handle& h);

// The list's first `rows` open to-dos that `filter` keeps (every one when
// empty) in these sections in turn, each in the list's order, its own,
// newest first, by title or by hand: the very rows its whole shows first in
// them; fewer when it holds fewer. None where a long section's first rows
// are not among the first 5,000 open to-dos (or names of its order by hand)
// its order walks, or as SectionHeads::head has none through a filter.
// `screen`, met by every to-do `filter` keeps, lets a long section's walk
// through it pass over more rows (KeptHeads::head); in the list's own
// order, a section of one member walks that member's rows alone, up to
// ScreenedWalk's bound.
std::optional<std::vector<TaskRecord>> head(const QString& listID, const std::optional<ListSort>& sort,
    const std::vector<Section>& sections, std::int64_t rows, sql::Handle& h, const HeadKeep& filter = {},
    const std::optional<RowScreen>& screen = std::nullopt);

} // namespace AssigneeSectionHeads
} // namespace tf
