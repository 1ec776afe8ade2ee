#pragma once

#include "core/model/records/TaskRecord.h"
#include "core/present/Grouping.h"
#include "core/store/HeadKeep.h"
#include "core/store/ListSort.h"
#include "core/store/RowScreen.h"
#include "core/store/SmartListReads.h"
#include "core/store/TagSectionHeads.h"

#include <QDateTime>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tf {

class Store;
namespace sql {
class Handle;
}

namespace present {

// One section of to-dos, as the task list shows it.
struct TaskSection {
    QString id;
    QString title;
    std::vector<TaskRecord> tasks;
    bool operator==(const TaskSection&) const = default;
};

// One item per to-do, in order: the user's lists in one read, each
// assignee read once, the agents' statuses at `now` only when asked for.
// The first failed read is thrown; nothing partial is returned.
std::vector<Grouping::Item> groupingItems(const Store& store, const std::vector<TaskRecord>& tasks, bool statuses,
    const QDateTime& now);
// The same without statuses, read in a read already under way: a worker's
// read apart reads through its own connection.
std::vector<Grouping::Item> groupingItems(sql::Handle& h, const std::vector<TaskRecord>& tasks);

// The to-dos in the grouping's sections; none when ungrouped. Statuses are
// read only to group by them, and the lists only by list. Throws as
// groupingItems does.
std::optional<std::vector<TaskSection>> sections(const Store& store, const std::vector<TaskRecord>& tasks,
    Grouping by, const QString& today, const QDateTime& now);
// The same in a read under way, without statuses: none by status either.
std::optional<std::vector<TaskSection>> sections(
    sql::Handle& h, const std::vector<TaskRecord>& tasks, Grouping by, const QString& today);

// To-dos in sections as grouped at a moment, and the first moment after it
// at which an agent's status among them turns, working to quiet: until
// then, and from that moment on, they stand as grouped. None while no
// status will turn, as in every grouping but by status.
struct TimedSections {
    std::vector<TaskSection> sections;
    std::optional<QDateTime> turnsAt;
};
// The to-dos in the grouping's sections at `now`, statuses and all, in a
// read under way: only the to-dos an agent holds open read their children,
// each once. None when ungrouped; throws as groupingItems does.
std::optional<TimedSections> sectionsAt(
    sql::Handle& h, const std::vector<TaskRecord>& tasks, Grouping by, const QString& today, const QDateTime& now);

// A section naming its to-dos by their places in the to-dos it was grouped
// from.
using PlacedSection = Grouping::Placed;
struct TimedPlaces {
    std::vector<PlacedSection> sections;
    std::optional<QDateTime> turnsAt;
};
// The sections of sectionsAt, each to-do by its place in `tasks`.
std::optional<TimedPlaces> sectionPlacesAt(
    sql::Handle& h, const std::vector<TaskRecord>& tasks, Grouping by, const QString& today, const QDateTime& now);

// A long list's first `rows` open to-dos that `filter` keeps in sections by
// person or by agent, the rows its whole shows first in them
// (AssigneeSectionHeads), read in a read under way; none in another
// grouping, or where the list has no such head. `screen` is met by every
// to-do `filter` keeps (KeptHeads::head).
std::optional<std::vector<TaskRecord>> assigneeSectionsHead(sql::Handle& h, const QString& listID,
    const std::optional<ListSort>& sort, Grouping by, std::int64_t rows, const HeadKeep& filter = {},
    const std::optional<RowScreen>& screen = std::nullopt);

// A smart list's first `rows` to-dos in sections by person or by agent
// (SmartListReads::assigneesHead), by due date (SmartListReads::datesHead)
// or by agent status at `now` (those its agents claimed or made something
// on, within markedUpTo in every list, the rest walked as queued; past it,
// those they may have been at within the day read with their acts, as a
// list's are: statusSectionsHead),
// by tag (SmartListTagHeads::head: the to-dos of those rows, each once), or
// a day list's by list (SmartListReads::listsHead), and the Agents list's in
// any grouping (by agent status as above; else its to-dos read whole, where
// they are no more than statusesUpTo, more walked in All's order in sections
// of its agents); none in another grouping, or where it has no such head.
std::optional<SmartListReads::Rows> smartListSectionsHead(sql::Handle& h, const SmartListReads::Mine& mine,
    const SmartListReads::Shape& shape, Grouping by, const QString& today, std::int64_t rows,
    const QDateTime& now = QDateTime());

// The same in sections by tag (TagSectionHeads): its rows in the sections'
// order, a to-do of two tags in both, and its to-dos each once.
std::optional<TagSectionHeads::Head> tagSectionsHead(sql::Handle& h, const QString& listID,
    const std::optional<ListSort>& sort, std::int64_t rows, const HeadKeep& filter = {});

// How many of the open to-dos the agents hold and claimed or made something
// on a head by agent status reads with their acts: of a list, or of every
// list for a smart list. Past it, a list's head reads so only those they
// may have been at within the day, up to statusesUpTo (WorkedStatuses).
inline constexpr std::int64_t markedUpTo = 2'000;
// Where they are more, the agents' open to-dos of a smart list whose
// statuses a head reads, their acts read together: about 7 ms of the
// window's thread at a thousand.
inline constexpr std::int64_t statusesUpTo = 1024;
// Where the agents may have been at more than statusesUpTo within the day,
// up to this many, only the first of those in the list's order are read so,
// as many as hold a screenful of the working (up to statusesUpTo). Past it,
// too many to tell apart, the first of all their open to-dos in its order
// are, up to statusesUpTo; so they are first where the agents made more than
// this many things within the day.
inline constexpr std::int64_t dayWalkedUpTo = 4096;
// Where the agents left no more of their open to-dos unclaimed, a head by
// agent status reads those for its queued section rather than walking the
// list for them, as a walk for a few passes all of it. Newest first and by
// hand (whose walk for them seldom ends in time) they are put in the order
// by their ids alone, and only the first read, up to unclaimedUpTo; up to
// unclaimedPlacedUpTo of them once a walk passed its bound, as reading and
// placing their ids costs about 0.7 µs each. In the other orders they are
// read whole: up to unclaimedFirstUpTo before any walk, more once a walk
// passed its bound. Each read costs about 3 µs, where a walk passing a few
// thousand of the agents' to-dos costs less.
inline constexpr std::int64_t unclaimedUpTo = 1024;
inline constexpr std::int64_t unclaimedFirstUpTo = 256;
inline constexpr std::int64_t unclaimedPlacedUpTo = 8192;
// The same in sections by agent status at `now`, those `filter` keeps (every
// one when empty), in any sort; none when the list's agents claimed or made
// something on more than markedUpTo of its open to-dos and may have been at
// more than statusesUpTo of them within the day, of which the first
// statusesUpTo in its order hold too few of the working for the rows (of all
// their open to-dos, past dayWalkedUpTo), or where a walk of a section or a
// frame would not hold the sort's read.
std::optional<std::vector<TaskRecord>> statusSectionsHead(sql::Handle& h, const QString& listID,
    const std::optional<ListSort>& sort, std::int64_t rows, const QDateTime& now, const HeadKeep& filter = {},
    const std::optional<RowScreen>& screen = std::nullopt);

} // namespace present
} // namespace tf
