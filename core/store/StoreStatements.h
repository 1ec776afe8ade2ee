#pragma once

// The texts of the statements behind the store's most frequent reads, by
// name, for the store's reads and for whoever must run the very same SQL (the
// store benchmark runs them raw as its anchor). What each binds is said
// beside it: `?` in order, or named values.

#include "core/model/values/SmartList.h"
#include "core/store/RowScreen.h"

#include <QString>
#include <QStringList>

#include <array>
#include <utility>

namespace tf::StoreStatements {

// A meta key's value: ? = the key.
const QString& metaValue();
// The signed-in user's lists in sidebar order: :me.
const QString& visibleLists();
// The user's accepted memberships of lists, private folders and accepted
// memberships of shared folders: ? = the user.
const QString& acceptedListMemberships();
const QString& privateFolders();
const QString& acceptedFolderMemberships();
// A list's to-dos in the list's own order: ? = the list.
const QString& tasksOfList();
// Its share of the list's to-dos in that order, interleaved by row: ? = the
// list, ? = how many shares, ? = the share from 0.
const QString& tasksOfListShare();
// A row where a list holds a to-do at a place of its order: ? = the list,
// ? = the place from 0.
const QString& taskAtPlaceOfList();
// The first open to-dos of a list in its own order: ? = the list, ? = the
// rows wanted.
const QString& openHeadOfList();
// A list's open to-dos in its own order, and newest first, from a place of
// the order: ? = the list, ? = the rows wanted, ? = the rows passed over.
const QString& openOfListFrom();
const QString& newestOpenOfListFrom();
// The same orders, each row as its rowid and whether it meets `screen`
// (its ?s bound first), 1 or 0, in "screened".
QString screenedOpenOfListFrom(const RowScreen& screen);
QString screenedNewestOpenOfListFrom(const RowScreen& screen);
// An assignee's, or with null nobody's, open to-dos of a list in its own
// order, each row read as those are, off the assignees' index, which tells
// a screen of ids or assignees without the rows: ? = the assignee, then the
// list and the rest as screenedOpenOfListFrom's.
QString screenedOpenOfAssigneeFrom(const RowScreen& screen);
// A day list's rows (Today, Tomorrow) in its order, as those read them:
// ? = the day (today's or tomorrow's key), ? = the lists as a JSON array of
// their ids, ? = the rows wanted, ? = the rows passed over.
QString screenedDayListFrom(SmartList day, const RowScreen& screen);
// A list's open to-dos whose titles and ids are ASCII (without a NUL) and
// that meet `condition` (every one where empty; its ?s bound first), by
// title with ASCII case ignored, then id, from a place of that order: ? =
// the list, ? = the rows wanted, ? = the rows passed over.
QString openAsciiByTitleOfListFrom(const QString& condition = {});
// The same, each row as its rowid and whether it meets `screen` (its ?s
// bound before the condition's), as screenedOpenOfListFrom reads them.
QString screenedOpenAsciiByTitleOfListFrom(const RowScreen& screen, const QString& condition = {});
// The others (title or id outside ASCII, or holding a NUL) that meet
// `condition`, by their "title_key", then id, from a place of that order,
// off an index that holds those with the due dates: the condition's ?s,
// ? = the list, ? = the rows wanted, ? = the rows passed over.
QString openOutsideAsciiByTitleKeyOfListFrom(const QString& condition = {});
// The same, each row as its rowid and whether it meets `screen`.
QString screenedOpenOutsideAsciiByTitleKeyOfListFrom(const RowScreen& screen, const QString& condition = {});
// Whether the list holds an open item of a kind other than the to-do's, raw
// as stored: ? = the list, ? = the kind ("page", "note", "link", "file").
const QString& openItemOfKindInList();
// The name of a to-do's first file in id order: ? = the to-do.
const QString& firstFileName();
// The open file items of a list in its own order, each with the name of its
// first file in id order (null when it holds none): ? = the list, ? = the
// rows wanted. Each with its position too.
const QString& openFilesOfList();
// The same after a file item of the list: ? = the list, ? = its position,
// ? = its id, ? = the rows wanted.
const QString& openFilesOfListAfter();
// Whether one of the first open to-dos of a list in its own order is a
// to-do: ? = the list, ? = how many are looked at.
const QString& openToDoAmongFirstOfList();
// The list's open to-dos, and those of them that are items of another kind:
// each counted off an index alone. ? = the list.
const QString& openCountOfList();
const QString& openItemCountOfList();
// The first open items of one kind of a list in its own order, off the
// index of open items: ? = the list, ? = the kind, ? = the rows wanted.
const QString& openItemHeadOfList();
// The open items of one kind of a list, counted off that index up to ?
// and read whole up to ? rows, in no order: ? = the list, ? = the kind.
const QString& openItemCountOfKindUpTo();
const QString& openItemsOfKindOfList();
// Their ids alone, off that index, up to ? of them: ? = the list, ? = the
// kind.
const QString& openItemIDsOfKindOfList();
// The first open to-dos of a list in its own order that are to-dos, among
// as many as ?3 looked at: ?1 = the list, ?2 = the rows wanted.
const QString& openToDoHeadOfList();
// The open to-dos of a list whose due dates meet `condition` (its own ?s
// after the list's): counted up to ? off the due dates' index; read off
// `index` (one of the due dates'), sorted in the list's order, up to ? rows;
// and the first ? of them among the first ? (given before the condition's)
// in the list's order.
QString openDueCountOfList(const QString& condition);
QString openDueSortedOfList(const QString& condition, const QString& index);
QString openDueWalkOfList(const QString& condition);
// Their ids and titles, or their ids alone, in no order, off `index`: ? =
// the list, the condition's ?s, ? = the rows wanted.
QString openDueTitlesOfList(const QString& condition, const QString& index);
QString openDueIDsOfList(const QString& condition, const QString& index);
// The open to-dos of a list among the ids of a JSON array, each found
// through the tasks' primary key, with its key in the array last, for
// RowCoding::queryAllInPlaces to put them in the array's order: ? = the
// ids, ? = the list.
const QString& openOfListByID();
// The first of them in the list's own order: ? = the ids, ? = the list, ? =
// the rows wanted. Only those rows are read whole.
const QString& firstOpenOfListByID();
// The same, only those meeting `screen` (its ?s bound last).
QString screenedOpenOfListByID(const RowScreen& screen);
// The rows of the tasks with the rowids of a JSON array, each with its key
// in the array last, as openOfListByID's: ? = the rowids.
const QString& tasksOfRowIDs();
// The same by their ids.
const QString& tasksOfIDs();
// The user's preference row of a list: ? = the list, ? = the user.
const QString& listPreference();
// Its id, revision and sort alone, leaving the manual order unread: ? = the
// list, ? = the user.
const QString& listSort();
// The row of a preference, to read its manual order a part at a time: ? =
// the preference.
const QString& manualOrderRow();
// A stored setting: ? = the user, ? = the key.
const QString& setting();
// Open to-dos per list, as list_id and n.
const QString& openCounts();
// The words of the titles' tags index in a range of their bytes, each with
// the titles holding it (a list's open ones, for its words): ? = from, ? =
// up to (not included), ? = the rows wanted.
const QString& tagTermsBetween();
// A list's open to-dos whose titles hold a word: ? = the word, ? = the list.
const QString& openOfTagTerm();
// The ids of the to-dos whose titles hold one of some words (a list's open
// ones, where they are its words): ? = the words as a match expression of
// phrases.
const QString& idsHoldingTagTerms();
// The titles holding a word, counted up to ?: ? = the word.
const QString& tagTermDocsUpTo();
// Kind, to-do and snippet of each search hit in rank order: ? = the FTS5
// expression, ? = the rows wanted.
const QString& search();

// The rows of many to-dos at once. Each binds ? = the to-dos' ids as one
// JSON array, read in its order; each row found through its table's task_id
// index, so the cost follows the rows found, not the table. The children
// come with the id's place in that array (first column, "place"), so a
// reader files them without matching ids; in no particular order.
// Subtasks: place, id, created_by_id, completed.
const QString& subtasksOfTasks();
// Comments: place, id, author_id.
const QString& commentsOfTasks();
// Comments again, for counting those of some lists: place, list_id.
const QString& commentListsOfTasks();
// Web links: place, id, created_by_id.
const QString& linksOfTasks();
// One user's read marks: ? = the ids, ? = the user; place, read_through_id.
const QString& readMarksOfTasks();
// The same rows of the whole table, each with its to-do's id first, for
// reading a table that holds fewer rows than there are to-dos asked for;
// the user's read marks take only the user.
const QString& subtasksWhole();
const QString& commentsWhole();
const QString& linksWhole();
const QString& readMarksWhole();
// The greatest rowid of the table (null when empty): no table holds more
// rows.
QString lastRowOf(const QString& table);
// The plain text of each to-do's pages, lowest page id first: place,
// plain_text.
const QString& pagesOfTasks();
// The files of the to-dos, lowest id first: place, then every column.
const QString& filesOfTasks();
// What a command on many items needs of each: place, id, kind, completed,
// list_id; each row found through the tasks' primary key.
const QString& targetsOfTasks();
// Every column of the lists and the users whose ids are given.
const QString& listsByID();
const QString& usersByID();

// A smart list's rows and count among the lists bound as :lists, a JSON
// array of their ids. `values` names what else they bind, among "me" (the
// signed-in user), "today" and "tomorrow" (day keys).
struct SmartListStatements {
    QString rows;
    QString count;
    QStringList values;
    // The rows are found through an index that leads with list_id: a share
    // of the lists finds a share of the rows, so the read can be split.
    bool splitsByList = false;
};
// For Agents, the signed-in user's own agents.
const SmartListStatements& smartList(SmartList list);
const SmartListStatements& everyonesAgents();
// How many rows the agents' list holds (everyone's agents' or the user's
// own), counted no further than :rows: the same bindings as its rows, and
// :rows.
const QString& agentsUpTo(bool everyone);
// The rowids of the open to-dos held by one of the JSON array :assignees
// that their assignee claimed or made a comment, link or subtask on, in no
// order, no more than :rows: in any list, or `ofList` in :list.
const QString& workedRows(bool ofList);
// How many of those there are, counted no further than :rows, off the
// worked to-dos' own index.
const QString& workedCountUpTo(bool ofList);
// The same to-dos' worked entries alone: each one's task_id, list_id,
// position and assignee_id, in no order.
const QString& workedKeys(bool ofList);
// The tables of the things made on a to-do (comments, links, subtasks),
// each with its maker's column.
const std::array<std::pair<QString, QString>, 3>& actTables();
// The time of an act whose id is `id`, as its first twelve digits but
// hyphens, in upper case: of the index of each maker's acts by time.
QString madeAtKey(const QString& id);
// A to-do's assignment time as SQLite's datetime gives it in UTC, where the
// text is of a form the program reads too (the server's, to the second or
// the millisecond, in UTC); else NULL.
QString assignedInstant();
// How many acts of one of the JSON array :assignees were made at or after
// the time :since (madeAtKey's form), counted no further than :rows: of each
// of actTables in turn (`table` 0 to 2).
const QString& madeCountUpTo(int table);
// The ids of the open to-dos held by one of the JSON array :assignees that
// their assignee claimed, assigned at or after :since (assignedInstant's
// form) or at no time it gives, no more than :rows: in any
// list, or `ofList` in :list.
const QString& claimedAssignedSince(bool ofList);
// Whether their assignee worked on the open to-do: ? = its id.
const QString& isWorked();
// The worked entries of those of the JSON array of ids :ids in the JSON
// array of lists :lists: each one's task_id, list_id, position and
// assignee_id, in no order.
const QString& workedKeysOfIDs();
// The rowids and ids of the open to-dos held by one of the JSON array
// :assignees that their assignee did not claim, in no order, no more than
// :rows: in any list, or `ofList` in :list.
const QString& unclaimedRows(bool ofList);
// How many of those there are, counted no further than :rows.
const QString& unclaimedCountUpTo(bool ofList);
// The ids of the open to-dos held by one of the JSON array :assignees that
// their assignee worked on and one of them made something on at or after
// :since (madeAtKey's form), each once for each such act: in any list, or
// `ofList` in :list.
const QString& workedSince(bool ofList);
// The to-do of each act made by one of the JSON array :assignees at or
// after :since (madeAtKey), done ones' and those of every list too, once
// for each act.
const QString& actedSince();
// A smart list's to-dos (but Agents') among the JSON array of rowids
// :rowids, in no order: the same bindings as its rows, and :rowids.
const QString& smartListOfRows(SmartList list);
// The same among the JSON array of ids :ids.
const QString& smartListOfIDs(SmartList list);
// A smart list's to-dos (but Agents') whose titles hold the word :term, in
// no order: the same bindings as its rows, and :term.
const QString& smartListOfTagTerm(SmartList list);
// The first :rows rows of a day list (Today, Tomorrow) among :lists in the
// list's order by position and then id, as SQLite compares them: the same
// bindings as the list's rows, and :rows.
const QString& dayListHead(SmartList list);
// Today's first :rows rows in sections by date, each section in day order:
// those due before :today, then those due on it; the same bindings as
// Today's rows, and :rows.
const QString& overdueHead();
const QString& dueTodayHead();
// The first :rows rows of one list (:list) that a smart list ordered by
// the sidebar (Assigned, Starred, All) holds, in the list's order by
// position and then id: :list, :rows and the smart list's values.
const QString& listHead(SmartList list);
// Of the to-dos a smart list but Completed and Agents holds among :lists,
// those assigned to :assignee (to nobody when null), up to :rows of them:
// their id, list and position, read off the assignees' index alone. The
// same bindings as the list's rows, and :assignee and :rows.
const QString& assigneeKeys(SmartList list);
// How many rows that read gives, with the same bindings.
const QString& assigneeKeysCount(SmartList list);
// The same for one list (:list) in its order by position and then id.
const QString& assigneeKeysOfList(SmartList list);
// The first :rows of a day list (Today, Tomorrow) in its order, of those
// assigned to one of the JSON array :assignees, or to nobody when
// :unassigned: their id, list and position, read off the day order's
// index alone. The same bindings as the list's rows, and those three.
const QString& dayListKeysOfAssignees(SmartList list);
// Of a day list's to-dos in one list (:list), up to :rows: their id, list
// and position, read off the index of the dated open rows alone, in no
// order; and the same off the day order's index, in the day list's order.
// The list's values, and :list and :rows.
const QString& dayListKeysOfList(SmartList list);
const QString& dayListKeysOfListInOrder(SmartList list);
// Of a smart list's to-dos (Assigned, Starred, All) in one list (:list) and
// one section by due date (`section`, its "?" values bound after the named
// ones), up to :rows: their id, list and position, read off the due dates'
// index alone. In the list's order when `inOrder`, which that index gives
// only where the section is of one day or of none. The list's values, and
// :list and :rows.
QString dateSectionKeysOfList(SmartList list, const QString& section, bool inOrder);
// The same in the list's order for a section of a range of days, off the day
// order's index.
QString dateSectionKeysOfListInOrder(SmartList list, const QString& section);
// The Completed list's first :rows rows among :lists, newest completion
// first: those without a completion time, then those with one.
const QString& completedUntimedHead();
const QString& completedTimedHead();
// Every smart list's count among :lists in one row, each column named by
// its list's raw value: :lists, :me, :today, :tomorrow.
const QString& smartListCounts();
// Each to-do's share of the counts above, for the to-dos of :ids (a JSON
// array): id, list_id, is_open (the open counts by list), and a column per
// smart list named by its raw value, 1 where that list counts it. The same
// bindings besides.
const QString& taskShares();

} // namespace tf::StoreStatements
