#pragma once

// A smart list as a window shows it, read on a given handle: its first rows,
// found through an index in the order shown without reading the rest, for
// what a window must show within a frame; and the whole, for a read apart
// (Store::readApart). The rows are those of Store::smartList, in its order,
// but for Today in sections by date, where the overdue come before today's.

#include "core/model/records/RecordTypes.h"
#include "core/model/values/SmartList.h"
#include "core/store/AssigneeSectionHeads.h"
#include "core/store/SmartListOrder.h"
#include "platform/sql/Handle.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tf::SmartListReads {

struct Shape {
    SmartList list = SmartList::Today;
    // Today in sections by date: its overdue to-dos first.
    bool overdueFirst = false;
    // Agents: every member's agents' to-dos, not only the user's own.
    bool everyonesAgents = false;
    bool operator==(const Shape&) const = default;
};

struct Rows {
    std::vector<TaskRecord> tasks;
    // The order the tasks are in, over the lists read with them.
    SmartListOrder order;
};

// The signed-in user's id (empty text when none) and lists in sidebar
// order: what each read below starts from, read once for several.
struct Mine {
    QString me;
    std::vector<ListRecord> lists;
};
Mine mineOf(sql::Handle& h);
// The user's lists down the sidebar, each once: a list held twice at its
// later place, as the lists' order puts it.
std::vector<QString> listsInOrder(const std::vector<ListRecord>& lists);

// Every smart list but Agents, which the window shows by its agents' work
// rather than in an order of the store.
bool hasHead(SmartList list);
// The first `rows` to-dos of the list as shown.
Rows head(sql::Handle& h, const Mine& mine, Shape shape, const QString& today, std::int64_t rows);
// Every to-do of the list, Agents too, in its order.
Rows whole(sql::Handle& h, const Mine& mine, Shape shape, const QString& today);
// The whole when it holds at most `rows` to-dos, found without reading more
// than one row past them (Agents by counting that far); none otherwise.
std::optional<Rows> wholeIfShort(
    sql::Handle& h, const Mine& mine, Shape shape, const QString& today, std::int64_t rows);

// A to-do read as its id, list and position, in that order: a stand-in
// that holds what the list's order compares.
TaskRecord keyOf(const sql::Row& row);

// The first `rows` to-dos of the list (but Agents and Completed) in these
// sections of assignees in turn, each section's in the list's order: the
// rows its whole shows first grouped by them, in that order. A short
// section is read whole off the assignees' index and sorted, a long one
// walked in the list's order (AssigneeWalk). None for those two lists, or
// where the walk would take more than AssigneeWalk::readsUpTo reads
// (thousands of assignees before a screenful, or a long section spread over
// thousands of lists). The to-dos of `passedOver` are neither counted nor
// read, nor those whose id `keeps` does not keep (every one when empty):
// fewer rows than asked tell that the sections hold no more.
std::optional<Rows> assigneesHead(sql::Handle& h, const Mine& mine, Shape shape, const QString& today,
    const std::vector<AssigneeSectionHeads::Section>& sections, std::int64_t rows,
    const QSet<QString>& passedOver = {}, const std::function<bool(const QString& id)>& keeps = {});
// Every to-do of the list (but Agents and Completed) assigned to one of
// `assignees`, in its order, read off the assignees' index; none where they
// are more than `upTo`, or past AssigneeWalk::readsUpTo reads.
std::optional<Rows> ofAssignees(sql::Handle& h, const Mine& mine, Shape shape, const QString& today,
    const QStringList& assignees, std::int64_t upTo);
// The to-dos of the list (but Agents and Completed) held by one of
// `assignees` that their assignee claimed or made a comment, link or
// subtask on, in its order: every other to-do an agent holds open is
// queued. None where those are more than `upTo` in every list
// (AssigneeSectionHeads::markedRows).
std::optional<Rows> markedOfAssignees(sql::Handle& h, const Mine& mine, Shape shape, const QString& today,
    const QStringList& assignees, std::int64_t upTo);
// The same of All, each only as its keys, read off their worked entries
// alone (AssigneeSectionHeads::markedKeys), which
// AssigneeSectionHeads::wholeOfKeys reads whole.
std::optional<Rows> markedKeysOfAssignees(
    sql::Handle& h, const Mine& mine, const QStringList& assignees, std::int64_t upTo);
// The list's to-dos (but Agents') among those of `ids`, in its order.
Rows ofIDs(sql::Handle& h, const Mine& mine, Shape shape, const QString& today, const QStringList& ids);
// The same among those of the rowids `rows`.
Rows ofRows(sql::Handle& h, const Mine& mine, Shape shape, const QString& today, const std::vector<std::int64_t>& rows);
// All's to-dos among the worked ones of `ids` (AssigneeSectionHeads::workedSince
// gives such), in its order, each only as its keys: its id, list, position
// and assignee, read off its worked entry (AssigneeSectionHeads::workedKeyOf).
Rows workedKeysOfIDs(sql::Handle& h, const Mine& mine, const QStringList& ids);
// The first `rows` to-dos of a day list (Today, Tomorrow) in sections by
// list: list by list down the sidebar, each list's in the day list's order.
// A list of up to 2,000 of them is read off the dated rows' index and
// sorted, a longer one walked off the day order's index. None for another
// list, or past 4,000 reads (thousands of lists before a screenful).
std::optional<Rows> listsHead(sql::Handle& h, const Mine& mine, Shape shape, const QString& today, std::int64_t rows);
// The first `rows` to-dos of Assigned, Starred or All in sections by due
// date (overdue, today, tomorrow, later, none): section after section, list
// by list down the sidebar, each list's in its order. A section of one day
// (or of none) is read in that order off the due dates' index; in one of a
// range of days (overdue, later) a list's to-dos are read off it and sorted,
// up to 2,000 of them, and more walked off the day order's index. None for
// another list, or past 4,000 reads (thousands of lists before a
// screenful). Where `assignees` are given, of their to-dos alone (the
// Agents list, as All's to-dos of its agents).
std::optional<Rows> datesHead(sql::Handle& h, const Mine& mine, Shape shape, const QString& today, std::int64_t rows,
    const std::optional<QStringList>& assignees = std::nullopt);

} // namespace tf::SmartListReads
