/*
 * Builds the SQL behind the store's reads: smart lists and their counts, one list's to-dos, rows
 * that hang on to-dos, and the work of agents. A smart list starts as a Condition, which the
 * builders turn into row reads, counts and shares, so that these agree on what the list holds.
 * Functions that return a reference hand out a static built at the first call; the others build a
 * new string each time. Nothing is run here: the caller binds the values, by place or by name.
 * SQLite refuses to prepare a statement whose INDEXED BY index is missing or cannot serve it, so
 * these texts and the schema must change together.
 */
#include "core/store/StoreStatements.h"

#include "core/store/Store.h"

#include <array>
#include <functional>
#include <optional>
#include <utility>

namespace tf::StoreStatements {

namespace {

// The rows of "tasks" that a smart list holds, as SQL on the table's columns,
// and the indexes that find them. A NULL due date or assignee matches no
// comparison.
//
// Without statistics SQLite guesses which index to take, and guesses badly
// here, so every read names its index. A list whose rows are a large share
// of the table (all open to-dos, all completed ones) is read in one pass
// over the table instead: a lookup per row would cost more.
struct Condition {
    // Pasted between other conditions without brackets in queryOf and the heads, so it must hold
    // together under AND: an OR at its top level would need brackets of its own.
    QString sql;
    // The names, without the colon, of the parameters that sql uses. :lists is not among them,
    // though each statement made by queryOf needs it as well.
    QStringList values;
    std::optional<QString> rowsIndex; // none: one pass over the table
    std::optional<QString> countIndex;
    // Passed on to SmartListStatements. True for Starred, Today and Tomorrow, false for the lists
    // found by assignee and for those read in one pass.
    bool splitsByList = false;
};

// Rows and count found through one index.
Condition through(const QString& index, QString sql, QStringList values = {}, bool splitsByList = false)
{
    return {std::move(sql), std::move(values), index, index, splitsByList};
}

// Rows read in one pass over the table, counted through the index on
// completion and list.
Condition inOnePass(QString sql)
{
    return {std::move(sql), {}, std::nullopt, QStringLiteral("tasks_on_completed_list_id")};
}

// The rows of the day lists: this index holds every column, so they are read
// from it alone.
Condition onADay(QString sql, QString value)
{
    // The count takes a different index from the rows, because it needs none of the other columns
    // that the rows' index carries.
    return {std::move(sql), {std::move(value)}, QStringLiteral("tasks_open_dated_rows"),
        QStringLiteral("tasks_open_on_list_id_due_date"), true};
}

// This and the other constants outside functions are built at program start, so no static
// initializer of another source file may call the functions that use them.
const QString openByAssignee = QStringLiteral("tasks_open_on_assignee_id");

// The wider scope drops the owner test and with it :me, so its values are empty. Either way an
// unassigned to-do is out, because NULL IN (...) is never true.
Condition agentsCondition(bool everyone)
{
    if (everyone)
        return through(
            openByAssignee, QStringLiteral("completed = 0 AND assignee_id IN (SELECT id FROM users WHERE kind = 'agent')"));
    return through(openByAssignee,
        QStringLiteral("completed = 0 AND assignee_id IN (SELECT id FROM users WHERE kind = 'agent' AND owner_id = :me)"),
        {QStringLiteral("me")});
}

// The one place that says what a smart list holds. Row reads, counts, shares and heads take their
// condition from here, but screenedDayListFrom, overdueHead and dueTodayHead spell the day tests
// themselves and must be changed along with it. The indexes that are named must go on covering the
// condition too.
Condition conditionOf(SmartList list)
{
    switch (list) {
    case SmartList::Assigned:
        return through(openByAssignee, QStringLiteral("completed = 0 AND assignee_id = :me"), {QStringLiteral("me")});
    case SmartList::Starred:
        return through(
            QStringLiteral("tasks_open_starred_on_list_id"), QStringLiteral("completed = 0 AND starred = 1"), {}, true);
    case SmartList::Today:
        // Dates are stored as year-month-day text, so text order is day order. With :today at
        // 2024-03-09, a to-do due on 2024-03-01 is in as overdue, and one due on 2024-03-10 is
        // out.
        return onADay(QStringLiteral("completed = 0 AND due_date <= :today"), QStringLiteral("today"));
    case SmartList::Tomorrow:
        return onADay(QStringLiteral("completed = 0 AND due_date = :tomorrow"), QStringLiteral("tomorrow"));
    case SmartList::Agents:
        return agentsCondition(false);
    case SmartList::All:
        return inOnePass(QStringLiteral("completed = 0"));
    case SmartList::Completed:
        return inOnePass(QStringLiteral("completed = 1"));
    }
    return {QStringLiteral("0"), {}, std::nullopt, std::nullopt}; // no smart list: no row
}

// Rows of the user's lists only. Their ids are one bound value, a JSON array
// that json_each opens, so any number of lists fits one statement. Through an
// index that leads with list_id, SQLite seeks each list; in a pass over the
// table the unary + keeps it from seeking instead.
const QString inMyLists = QStringLiteral("list_id IN (SELECT value FROM json_each(:lists))");
// Also the form for reads that already find their rows by rowid, id or tag term: there the list is
// only a test on each row, and must not tempt SQLite to start from it.
const QString inMyListsPerRow = QStringLiteral("+list_id IN (SELECT value FROM json_each(:lists))");

// Gives the rows or the count, depending on what is selected. COUNT(*) for Starred becomes SELECT
// COUNT(*) FROM tasks INDEXED BY tasks_open_starred_on_list_id WHERE completed = 0 AND starred = 1
// AND list_id IN (...).
QString queryOf(const QString& what, const std::optional<QString>& index, const Condition& condition)
{
    if (!index)
        return QStringLiteral("SELECT %1 FROM tasks NOT INDEXED WHERE %2 AND %3").arg(what, condition.sql, inMyListsPerRow);
    // Given several arguments at once, arg fills the places in a single pass, so a percent sign
    // inside an inserted condition is not taken for a place.
    return QStringLiteral("SELECT %1 FROM tasks INDEXED BY %2 WHERE %3 AND %4").arg(what, *index, condition.sql, inMyLists);
}

// Both texts come from the same condition and the same filter on lists, so the count is the number
// of rows. The rows have no ORDER BY: putting them in order is left to the reader.
SmartListStatements statementsOf(const Condition& condition)
{
    return {queryOf(QStringLiteral("*"), condition.rowsIndex, condition),
        queryOf(QStringLiteral("COUNT(*)"), condition.countIndex, condition), condition.values,
        condition.splitsByList};
}

// The given columns of a child table for each id of a JSON array, with the
// id's place: the array is the outer loop (CROSS JOIN keeps it so), each
// id a seek in the child's task_id index.
QString childrenOfTasks(const QString& table, const QString& columns)
{
    // The text puts c. before the first column only, so further columns bring their own: "id,
    // c.author_id" becomes c.id, c.author_id. The place counts from 0 and tells which to-do of the
    // array a row belongs to. A to-do without children gives no row.
    return QStringLiteral("SELECT j.key AS place, c.%2 FROM json_each(?) AS j CROSS JOIN %1 AS c ON c.task_id = j.value")
        .arg(table, columns);
}

// The same columns over the whole table, for when a seek per to-do would not pay. There is no
// array and so no place: each row names its to-do by task_id instead.
QString childrenWhole(const QString& table, const QString& columns)
{
    return QStringLiteral("SELECT c.task_id, c.%2 FROM %1 AS c").arg(table, columns);
}

// The smart lists' conditions as columns, so that a to-do's share is what
// the counts above count of it.
QString sharesOfIDs()
{
    // COALESCE turns an unknown answer into 0, so the columns hold only 0 or 1.
    QStringList columns{QStringLiteral("id"), QStringLiteral("list_id"), QStringLiteral("COALESCE(completed = 0, 0) AS is_open")};
    // One column for each smart list, named by its raw value. A to-do without a due date makes
    // due_date <= :today NULL, which COALESCE counts as not held. As the conditions stand side by
    // side, :me, :today, :tomorrow and :lists must all be bound.
    for (SmartList list : Store::allSmartLists())
        columns.push_back(QStringLiteral("COALESCE((%1) AND %2, 0) AS \"%3\"")
                              .arg(conditionOf(list).sql, inMyListsPerRow, Store::rawValue(list)));
    return QStringLiteral("SELECT %1 FROM tasks WHERE id IN (SELECT value FROM json_each(:ids))")
        .arg(columns.join(QStringLiteral(", ")));
}

} // namespace

const QString& metaValue()
{
    static const QString text = QStringLiteral("SELECT value FROM meta WHERE key = ?");
    return text;
}

// A list has few memberships and a user many: each membership is found by its
// list, never by scanning the user's (SQLite, without statistics, would).
const QString& visibleLists()
{
    // A list in a shared folder is visible through the folder's membership alone, any other list
    // through its own. The user and status tests stand in the ON clauses, so a list that lacks one
    // kind of membership still reaches the WHERE. Two accepted memberships give the list twice.
    // Lists of one folder share its sidebar position and are then ordered by their own.
    static const QString text = QStringLiteral(
        "SELECT lists.* FROM lists\n"
        "LEFT JOIN list_memberships m INDEXED BY list_memberships_on_list_id\n"
        "  ON m.list_id = lists.id AND m.user_id = :me AND m.status = 'accepted'\n"
        "LEFT JOIN folder_memberships fm INDEXED BY folder_memberships_on_shared_folder_id\n"
        "  ON fm.shared_folder_id = lists.shared_folder_id AND fm.user_id = :me AND fm.status = 'accepted'\n"
        "WHERE (lists.shared_folder_id IS NULL AND m.id IS NOT NULL)\n"
        "   OR (lists.shared_folder_id IS NOT NULL AND fm.id IS NOT NULL)\n"
        "ORDER BY COALESCE(fm.sidebar_position, m.sidebar_position), lists.position, lists.id");
    return text;
}

const QString& acceptedListMemberships()
{
    static const QString text = QStringLiteral("SELECT * FROM list_memberships WHERE user_id = ? AND status = 'accepted'");
    return text;
}

const QString& privateFolders()
{
    static const QString text = QStringLiteral("SELECT * FROM private_folders WHERE user_id = ?");
    return text;
}

const QString& acceptedFolderMemberships()
{
    static const QString text =
        QStringLiteral("SELECT * FROM folder_memberships WHERE user_id = ? AND status = 'accepted'");
    return text;
}

const QString& tasksOfList()
{
    static const QString text = QStringLiteral("SELECT * FROM tasks WHERE list_id = ? ORDER BY position, id");
    return text;
}

// Splits a list's rows into shares that can be read apart. Bound are the list, the number of
// shares and the share, from 0. With 4 shares, rowid 10 falls into share 2, and abs puts a
// negative rowid into one as well. Each row is in exactly one share, but only the share is in
// order, so the parts must be merged.
const QString& tasksOfListShare()
{
    static const QString text
        = QStringLiteral("SELECT * FROM tasks WHERE list_id = ? AND abs(rowid % ?) = ? ORDER BY position, id");
    return text;
}

// Tells whether a list is longer than a given number without counting it: with an offset of 500 a
// row comes back only if there are at least 501. Done to-dos count too.
const QString& taskAtPlaceOfList()
{
    static const QString text = QStringLiteral("SELECT 1 FROM tasks WHERE list_id = ? LIMIT 1 OFFSET ?");
    return text;
}

const QString& openHeadOfList()
{
    static const QString text
        = QStringLiteral("SELECT * FROM tasks WHERE list_id = ? AND completed = 0 ORDER BY position, id LIMIT ?");
    return text;
}

// The same order as openHeadOfList, so that pages continue it. The limit is bound before the
// offset.
const QString& openOfListFrom()
{
    static const QString text = QStringLiteral(
        "SELECT * FROM tasks WHERE list_id = ? AND completed = 0 ORDER BY position, id LIMIT ? OFFSET ?");
    return text;
}

// Newest here means the largest id, whatever the position.
const QString& newestOpenOfListFrom()
{
    static const QString text
        = QStringLiteral("SELECT * FROM tasks INDEXED BY tasks_open_on_list_id_id WHERE list_id = ? AND completed = 0 "
                         "ORDER BY id DESC LIMIT ? OFFSET ?");
    return text;
}

// The screen is a selected column and not part of the WHERE, so rows that fail it come back as
// well, marked. Limit and offset therefore count the rows walked and not the rows that pass, and
// the next page starts where this one ended.
QString screenedOpenOfListFrom(const RowScreen& screen)
{
    return QStringLiteral("SELECT rowid, %1 AS screened FROM tasks WHERE list_id = ? AND completed = 0 "
                          "ORDER BY position, id LIMIT ? OFFSET ?")
        .arg(screen.condition());
}

// IS instead of = lets a bound NULL find the to-dos without an assignee; with = it would match
// none.
QString screenedOpenOfAssigneeFrom(const RowScreen& screen)
{
    return QStringLiteral("SELECT rowid, %1 AS screened FROM tasks INDEXED BY tasks_open_on_assignee_id "
                          "WHERE assignee_id IS ? AND list_id = ? AND completed = 0 ORDER BY position, id "
                          "LIMIT ? OFFSET ?")
        .arg(screen.condition());
}

// Anything but Today is read as an exact day. Bound are the day, the JSON array of lists, the
// limit and the offset, in that order. The comparison must stay the one that conditionOf uses, or
// marks and smart list would disagree.
QString screenedDayListFrom(SmartList day, const RowScreen& screen)
{
    return QStringLiteral("SELECT rowid, %1 AS screened FROM tasks INDEXED BY tasks_open_dated_in_day_order "
                          "WHERE completed = 0 AND due_date %2 ? AND list_id IN (SELECT value FROM json_each(?)) "
                          "ORDER BY position, id LIMIT ? OFFSET ?")
        .arg(screen.condition(), day == SmartList::Today ? QStringLiteral("<=") : QStringLiteral("="));
}

QString screenedNewestOpenOfListFrom(const RowScreen& screen)
{
    return QStringLiteral("SELECT rowid, %1 AS screened FROM tasks INDEXED BY tasks_open_on_list_id_id "
                          "WHERE list_id = ? AND completed = 0 ORDER BY id DESC LIMIT ? OFFSET ?")
        .arg(screen.condition());
}

// A text is ASCII without a NUL when its bytes are as many as its
// characters (which SQLite counts up to a NUL). Spelled as the indexes'
// conditions, so that the planner can take them.
#define TF_OUTSIDE_ASCII                                                                                               \
    "(length(CAST(title AS BLOB)) <> length(title) OR length(CAST(id AS BLOB)) <> length(id))"

namespace {

// A condition that comes first in the text, so that its ?s are numbered
// before the others.
QString conditionFirst(const QString& condition)
{
    // The brackets keep an OR inside the condition from reaching past it: "a OR b" becomes "(a OR
    // b) AND ". With no condition the statement stays as it is.
    return condition.isEmpty() ? QString() : QStringLiteral("(%1) AND ").arg(condition);
}

} // namespace

// NOCASE folds only the ASCII letters, so only plain ASCII titles can be sorted by it. "Cafe" has
// 4 characters in 4 bytes and is read here; "Café" has 4 in 5 bytes of UTF-8 and falls to
// openOutsideAsciiByTitleKeyOfListFrom. The two reads exclude each other, and the whole order
// needs both merged.
QString openAsciiByTitleOfListFrom(const QString& condition)
{
    return QStringLiteral("SELECT * FROM tasks INDEXED BY tasks_open_on_list_id_title WHERE %1list_id = ? "
                          "AND completed = 0 AND NOT " TF_OUTSIDE_ASCII " ORDER BY title COLLATE NOCASE, id "
                          "LIMIT ? OFFSET ?")
        .arg(conditionFirst(condition));
}

// The condition drops rows while the screen only marks them, so limit and offset count what passes
// the condition. Placeholders of the screen come first, then those of the condition, then the
// list.
QString screenedOpenAsciiByTitleOfListFrom(const RowScreen& screen, const QString& condition)
{
    return QStringLiteral("SELECT rowid, %1 AS screened FROM tasks INDEXED BY tasks_open_on_list_id_title "
                          "WHERE %2list_id = ? AND completed = 0 AND NOT " TF_OUTSIDE_ASCII
                          " ORDER BY title COLLATE NOCASE, id LIMIT ? OFFSET ?")
        .arg(screen.condition(), conditionFirst(condition));
}

// The other half of the titles, ordered by the stored title_key. An id outside ASCII also brings a
// to-do here, because the id breaks ties in the order.
QString openOutsideAsciiByTitleKeyOfListFrom(const QString& condition)
{
    return QStringLiteral("SELECT * FROM tasks INDEXED BY tasks_open_outside_ascii_on_list_id_title_key "
                          "WHERE %1list_id = ? AND completed = 0 AND " TF_OUTSIDE_ASCII " ORDER BY title_key, id "
                          "LIMIT ? OFFSET ?")
        .arg(conditionFirst(condition));
}

QString screenedOpenOutsideAsciiByTitleKeyOfListFrom(const RowScreen& screen, const QString& condition)
{
    return QStringLiteral("SELECT rowid, %1 AS screened FROM tasks INDEXED BY "
                          "tasks_open_outside_ascii_on_list_id_title_key WHERE %2list_id = ? AND completed = 0 AND "
                          TF_OUTSIDE_ASCII " ORDER BY title_key, id LIMIT ? OFFSET ?")
        .arg(screen.condition(), conditionFirst(condition));
}

#undef TF_OUTSIDE_ASCII

// The items the open items' index holds, apart from the to-dos: a kind not
// among them, or none, is a to-do's. Spelled as the index's condition, so
// that the planner can take it.
#define TF_ITEM_KINDS "('page', 'note', 'link', 'file')"

// The test against the four kinds looks doubled beside kind = ?, but SQLite cannot tell from a
// bound value that a partial index applies. A kind that is not among the four gives 0, and EXISTS
// gives one row in either case.
const QString& openItemOfKindInList()
{
    static const QString text = QStringLiteral("SELECT EXISTS (SELECT 1 FROM tasks WHERE list_id = ? AND completed = 0 "
                                               "AND kind IN " TF_ITEM_KINDS " AND kind = ?)");
    return text;
}

// The argument must be a string literal, as it is joined to its neighbours while compiling, and
// must end in a space unless empty. The name is that of the file with the smallest id, or NULL if
// the to-do has no file row. Position and id of the last row are what openFilesOfListAfter
// continues from.
#define TF_OPEN_FILES_OF_LIST(after)                                                                                    \
    "SELECT t.id, (SELECT f.name FROM files AS f WHERE f.task_id = t.id ORDER BY f.id COLLATE BINARY LIMIT 1), "      \
    "t.position FROM tasks AS t INDEXED BY tasks_open_items_on_list_id_kind "                                         \
    "WHERE t.list_id = ? AND t.completed = 0 AND t.kind IN " TF_ITEM_KINDS " AND t.kind = 'file' " after              \
    "ORDER BY t.position, t.id LIMIT ?"

const QString& openFilesOfList()
{
    static const QString text = QStringLiteral(TF_OPEN_FILES_OF_LIST(""));
    return text;
}

// Picks the file by the same order as the subquery of the open files' reads. If one changed alone,
// the same to-do could show two different names.
const QString& firstFileName()
{
    static const QString text
        = QStringLiteral("SELECT name FROM files WHERE task_id = ? ORDER BY id COLLATE BINARY LIMIT 1");
    return text;
}

// Continues after the last row seen and passes over no earlier rows, as an OFFSET would. After
// ("a1", "t05") comes ("a1", "t06"), since equal positions are told apart by id. Bound are list,
// position, id and limit.
const QString& openFilesOfListAfter()
{
    static const QString text = QStringLiteral(TF_OPEN_FILES_OF_LIST("AND (t.position, t.id) > (?, ?) "));
    return text;
}

#undef TF_OPEN_FILES_OF_LIST

// Looks no further than the first open rows, as many as the limit says, so 0 means no to-do among
// those and not none in the list. NULL has a test of its own because NULL NOT IN (...) is not
// true.
const QString& openToDoAmongFirstOfList()
{
    static const QString text = QStringLiteral(
        "SELECT EXISTS (SELECT 1 FROM (SELECT kind FROM tasks WHERE list_id = ? AND completed = 0 "
        "ORDER BY position, id LIMIT ?) WHERE kind IS NULL OR kind NOT IN " TF_ITEM_KINDS ")");
    return text;
}

const QString& openCountOfList()
{
    static const QString text = QStringLiteral("SELECT count(*) FROM tasks WHERE list_id = ? AND completed = 0");
    return text;
}

// Taken from openCountOfList, this leaves the number of to-dos proper, those without a kind
// included.
const QString& openItemCountOfList()
{
    static const QString text = QStringLiteral(
        "SELECT count(*) FROM tasks WHERE list_id = ? AND completed = 0 AND kind IN " TF_ITEM_KINDS);
    return text;
}

const QString& openItemHeadOfList()
{
    static const QString text = QStringLiteral("SELECT * FROM tasks INDEXED BY tasks_open_items_on_list_id_kind "
                                               "WHERE list_id = ? AND completed = 0 AND kind IN " TF_ITEM_KINDS
                                               " AND kind = ? ORDER BY position, id LIMIT ?");
    return text;
}

// The limit stands inside, so counting stops there: with a limit of 100 a list of 5000 pages
// answers 100. A result equal to the limit means at least that many.
const QString& openItemCountOfKindUpTo()
{
    static const QString text = QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM tasks INDEXED BY "
                                               "tasks_open_items_on_list_id_kind WHERE list_id = ? AND completed = 0 "
                                               "AND kind IN " TF_ITEM_KINDS " AND kind = ? LIMIT ?)");
    return text;
}

// Without an ORDER BY the limit keeps whichever rows the index gives first, so a cut result is no
// head of the list.
const QString& openItemIDsOfKindOfList()
{
    static const QString text = QStringLiteral("SELECT id FROM tasks INDEXED BY tasks_open_items_on_list_id_kind "
                                               "WHERE list_id = ? AND completed = 0 AND kind IN " TF_ITEM_KINDS
                                               " AND kind = ? LIMIT ?");
    return text;
}

const QString& openItemsOfKindOfList()
{
    static const QString text = QStringLiteral("SELECT * FROM tasks INDEXED BY tasks_open_items_on_list_id_kind "
                                               "WHERE list_id = ? AND completed = 0 AND kind IN " TF_ITEM_KINDS
                                               " AND kind = ? LIMIT ?");
    return text;
}

// The parameters are numbered because the inner limit comes first in the text: ?1 is the list, ?2
// the to-dos wanted, ?3 the open rows walked. With 50 and 200, at most 50 to-dos come from the
// first 200 rows. Fewer than ?2 does not mean that the list has no more.
const QString& openToDoHeadOfList()
{
    static const QString text = QStringLiteral(
        "SELECT * FROM (SELECT * FROM tasks WHERE list_id = ?1 AND completed = 0 ORDER BY position, id LIMIT ?3) "
        "WHERE kind IS NULL OR kind NOT IN " TF_ITEM_KINDS " LIMIT ?2");
    return text;
}

#undef TF_ITEM_KINDS

// The condition stands between the list and the limit, and so do its placeholders. It is pasted
// without brackets, so an OR at its top level must bring its own. The count stops at the limit.
QString openDueCountOfList(const QString& condition)
{
    return QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM tasks INDEXED BY tasks_open_on_list_id_due_date "
                          "WHERE list_id = ? AND completed = 0 AND %1 LIMIT ?)")
        .arg(condition);
}

// Finds the matching rows through the index and then sorts them, so the work grows with the number
// of matches and not with the limit. The index is part of the text because SQLite can bind values
// but not names.
QString openDueSortedOfList(const QString& condition, const QString& index)
{
    return QStringLiteral("SELECT * FROM tasks INDEXED BY %2 "
                          "WHERE list_id = ? AND completed = 0 AND %1 ORDER BY position, id LIMIT ?")
        .arg(condition, index);
}

// The counterpart of openDueSortedOfList: it walks the list in its own order and tests each row,
// which pays when many rows match. The first limit is the length of the walk, the last the rows
// wanted; matches beyond the walk are not found.
QString openDueWalkOfList(const QString& condition)
{
    return QStringLiteral("SELECT * FROM (SELECT * FROM tasks WHERE list_id = ? AND completed = 0 "
                          "ORDER BY position, id LIMIT ?) WHERE %1 LIMIT ?")
        .arg(condition);
}

QString openDueTitlesOfList(const QString& condition, const QString& index)
{
    return QStringLiteral("SELECT id, title FROM tasks INDEXED BY %2 "
                          "WHERE list_id = ? AND completed = 0 AND %1 LIMIT ?")
        .arg(condition, index);
}

QString openDueIDsOfList(const QString& condition, const QString& index)
{
    return QStringLiteral("SELECT id FROM tasks INDEXED BY %2 WHERE list_id = ? AND completed = 0 AND %1 LIMIT ?")
        .arg(condition, index);
}

// The key is the id's place in the array, so the caller can restore the order it asked in. Ids
// that are unknown, done or of another list give no row, and an id given twice gives two.
const QString& openOfListByID()
{
    static const QString text
        = QStringLiteral("SELECT t.*, j.key FROM json_each(?) AS j CROSS JOIN tasks AS t ON t.id = j.value\n"
                         "WHERE t.list_id = ? AND t.completed = 0");
    return text;
}

// The order is written twice: inside, it decides which rows the limit keeps; outside, it orders
// what is handed out, since a join promises no order.
const QString& firstOpenOfListByID()
{
    // Placed by the columns the order compares, the rest read only for the
    // rows kept. Each found by its id: through an index of the list, each
    // would walk the list.
    static const QString text = QStringLiteral(
        "SELECT t.* FROM (SELECT o.rowid AS row FROM json_each(?) AS j CROSS JOIN tasks AS o ON o.id = j.value\n"
        "WHERE +o.list_id = ? AND +o.completed = 0 ORDER BY o.position, o.id LIMIT ?) AS s\n"
        "CROSS JOIN tasks AS t ON t.rowid = s.row ORDER BY t.position, t.id");
    return text;
}

// Here the screen is part of the WHERE, so rows that fail it are left out and not marked. Its
// columns are named through t because json_each has an id column too, and a bare id would be
// ambiguous.
QString screenedOpenOfListByID(const RowScreen& screen)
{
    return QStringLiteral("SELECT t.*, j.key FROM json_each(?) AS j CROSS JOIN tasks AS t ON t.id = j.value\n"
                          "WHERE t.list_id = ? AND t.completed = 0 AND %1")
        .arg(screen.condition(QStringLiteral("t")));
}

// Takes rowids such as the screened reads return and fetches their whole rows. List and completion
// are not tested again.
const QString& tasksOfRowIDs()
{
    static const QString text = QStringLiteral(
        "SELECT t.*, j.key FROM json_each(?) AS j CROSS JOIN tasks AS t ON t.rowid = j.value");
    return text;
}

const QString& tasksOfIDs()
{
    static const QString text = QStringLiteral(
        "SELECT t.*, j.key FROM json_each(?) AS j CROSS JOIN tasks AS t ON t.id = j.value");
    return text;
}

// The upper bound is left out of the range, which makes it fit for prefixes: from "pro" to "prp"
// finds the terms that begin with "pro".
const QString& tagTermsBetween()
{
    static const QString text
        = QStringLiteral("SELECT term, doc FROM title_tag_terms WHERE term >= ? AND term < ? ORDER BY term LIMIT ?");
    return text;
}

// CROSS JOIN fixes the order: first the term's documents, then the to-do of each, tested for list
// and completion last. The work follows how common the term is and not how long the list is.
const QString& openOfTagTerm()
{
    static const QString text = QStringLiteral(
        "SELECT tasks.* FROM title_tag_docs CROSS JOIN title_tags ON title_tags.rowid = title_tag_docs.doc "
        "CROSS JOIN tasks ON tasks.id = title_tags.task_id "
        "WHERE title_tag_docs.term = ? AND tasks.list_id = ? AND tasks.completed = 0");
    return text;
}

const QString& idsHoldingTagTerms()
{
    // Matched, the index reads its rows in one pass: joined to the words'
    // titles, it would start a lookup of its own for each.
    static const QString text = QStringLiteral("SELECT task_id FROM title_tags WHERE title_tags MATCH ?");
    return text;
}

const QString& tagTermDocsUpTo()
{
    static const QString text
        = QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM title_tag_docs WHERE term = ? LIMIT ?)");
    return text;
}

const QString& listPreference()
{
    static const QString text = QStringLiteral("SELECT * FROM list_preferences WHERE list_id = ? AND user_id = ?");
    return text;
}

const QString& listSort()
{
    static const QString text
        = QStringLiteral("SELECT id, revision, sort FROM list_preferences WHERE list_id = ? AND user_id = ?");
    return text;
}

const QString& manualOrderRow()
{
    static const QString text = QStringLiteral("SELECT rowid FROM list_preferences WHERE id = ?");
    return text;
}

const QString& setting()
{
    static const QString text = QStringLiteral("SELECT * FROM settings WHERE user_id = ? AND key = ?");
    return text;
}

// Counts across the whole table, not only the user's lists. A list without open to-dos has no
// group, so a missing entry stands for zero.
const QString& openCounts()
{
    static const QString text = QStringLiteral("SELECT list_id, COUNT(*) AS n FROM tasks INDEXED BY tasks_on_completed_list_id "
                                               "WHERE completed = 0 GROUP BY list_id");
    return text;
}

// Column 3 of the search table counts from 0, so a column added before it would move the snippet
// to other text. The hits stand in square brackets, within at most 8 tokens. The join drops hits
// whose to-do is gone, and rank puts the best match first.
const QString& search()
{
    static const QString text = QStringLiteral(
        "SELECT s.kind, s.task_id, snippet(search, 3, '[', ']', '…', 8) AS snippet\n"
        "FROM search s JOIN tasks t ON t.id = s.task_id\n"
        "WHERE search MATCH ? AND s.kind != 'note' ORDER BY rank LIMIT ?");
    return text;
}

const QString& subtasksOfTasks()
{
    static const QString text = childrenOfTasks(QStringLiteral("subtasks"), QStringLiteral("id, c.created_by_id, c.completed"));
    return text;
}

const QString& commentsOfTasks()
{
    static const QString text = childrenOfTasks(QStringLiteral("comments"), QStringLiteral("id, c.author_id"));
    return text;
}

const QString& commentListsOfTasks()
{
    static const QString text = childrenOfTasks(QStringLiteral("comments"), QStringLiteral("list_id"));
    return text;
}

const QString& linksOfTasks()
{
    static const QString text = childrenOfTasks(QStringLiteral("links"), QStringLiteral("id, c.created_by_id"));
    return text;
}

// The WHERE can simply be appended because childrenOfTasks ends in its ON clause. The array is the
// first placeholder and the user the second.
const QString& readMarksOfTasks()
{
    static const QString text =
        childrenOfTasks(QStringLiteral("read_markers"), QStringLiteral("read_through_id")) + QStringLiteral(" WHERE c.user_id = ?");
    return text;
}

const QString& subtasksWhole()
{
    static const QString text = childrenWhole(QStringLiteral("subtasks"), QStringLiteral("id, c.created_by_id, c.completed"));
    return text;
}

const QString& commentsWhole()
{
    static const QString text = childrenWhole(QStringLiteral("comments"), QStringLiteral("id, c.author_id"));
    return text;
}

const QString& linksWhole()
{
    static const QString text = childrenWhole(QStringLiteral("links"), QStringLiteral("id, c.created_by_id"));
    return text;
}

// Unlike readMarksOfTasks there is no array, so the user is the only value to bind.
const QString& readMarksWhole()
{
    static const QString text =
        childrenWhole(QStringLiteral("read_markers"), QStringLiteral("read_through_id")) + QStringLiteral(" WHERE c.user_id = ?");
    return text;
}

// NULL on an empty table, not 0.
QString lastRowOf(const QString& table)
{
    return QStringLiteral("SELECT max(rowid) FROM %1").arg(table);
}

// Ordered by id over the whole result, so the pages of different to-dos may alternate. Sorted by
// place, those of one to-do are in order.
const QString& pagesOfTasks()
{
    static const QString text = childrenOfTasks(QStringLiteral("pages"), QStringLiteral("plain_text")) + QStringLiteral(" ORDER BY c.id");
    return text;
}

// The same order as in firstFileName, so the first file of a to-do here is the one whose name is
// shown there.
const QString& filesOfTasks()
{
    static const QString text = childrenOfTasks(QStringLiteral("files"), QStringLiteral("*")) + QStringLiteral(" ORDER BY c.id COLLATE BINARY");
    return text;
}

// Gives list and completion without filtering by them, so that the caller can decide what to do
// with a target. An unknown id gives no row.
const QString& targetsOfTasks()
{
    static const QString text = QStringLiteral(
        "SELECT j.key AS place, t.id, t.kind, t.completed, t.list_id FROM json_each(?) AS j CROSS JOIN tasks AS t ON t.id = j.value");
    return text;
}

// Unlike the joined reads, IN gives a row once however often its id is in the array, and in no
// promised order.
const QString& listsByID()
{
    static const QString text = QStringLiteral("SELECT * FROM lists WHERE id IN (SELECT value FROM json_each(?))");
    return text;
}

const QString& usersByID()
{
    static const QString text = QStringLiteral("SELECT * FROM users WHERE id IN (SELECT value FROM json_each(?))");
    return text;
}

const SmartListStatements& smartList(SmartList list)
{
    // Indexed by the value of the enum, so the values must run from 0 to 6. A new smart list means
    // a larger size here and in the other arrays of 7.
    static const std::array<SmartListStatements, 7> statements = [] {
        std::array<SmartListStatements, 7> out;
        for (SmartList l : Store::allSmartLists())
            out[static_cast<std::size_t>(l)] = statementsOf(conditionOf(l));
        return out;
    }();
    // at throws for a value beyond the array instead of reading past it.
    return statements.at(static_cast<std::size_t>(list));
}

namespace {

// A statement's texts over every list, then of one.
std::array<QString, 2> inAnyListOrOne(const std::function<QString(bool ofList)>& text)
{
    // The order is a contract with the functions below, which take place 1 for one list and place
    // 0 otherwise.
    return {text(false), text(true)};
}

} // namespace

// Off the table of worked to-dos by assignee and list: an agent's comments,
// links and subtasks on done to-dos, however many, read nothing.
const QString& workedRows(bool ofList)
{
    // :list exists only in the text for one list; :assignees and :rows are in both.
    static const std::array<QString, 2> texts = inAnyListOrOne([](bool list) {
        return QStringLiteral("SELECT tasks.rowid FROM worked_tasks CROSS JOIN tasks ON tasks.id = "
                              "worked_tasks.task_id WHERE worked_tasks.assignee_id IN (SELECT value FROM "
                              "json_each(:assignees))%1 LIMIT :rows")
            .arg(list ? QStringLiteral(" AND worked_tasks.list_id = :list") : QString());
    });
    return texts.at(ofList ? 1 : 0);
}

const QString& workedCountUpTo(bool ofList)
{
    static const std::array<QString, 2> texts = inAnyListOrOne([](bool list) {
        return QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM worked_tasks WHERE assignee_id IN (SELECT value "
                              "FROM json_each(:assignees))%1 LIMIT :rows)")
            .arg(list ? QStringLiteral(" AND list_id = :list") : QString());
    });
    return texts.at(ofList ? 1 : 0);
}

// worked_tasks holds list, position and assignee itself, so the keys are read without touching
// tasks.
const QString& workedKeys(bool ofList)
{
    static const std::array<QString, 2> texts = inAnyListOrOne([](bool list) {
        return QStringLiteral("SELECT task_id, list_id, position, assignee_id FROM worked_tasks WHERE assignee_id IN "
                              "(SELECT value FROM json_each(:assignees))%1 LIMIT :rows")
            .arg(list ? QStringLiteral(" AND list_id = :list") : QString());
    });
    return texts.at(ofList ? 1 : 0);
}

// Table and the column that names who made the row. madeCountUpTo takes its argument as a place in
// this array, so a changed order would make callers count another table.
const std::array<std::pair<QString, QString>, 3>& actTables()
{
    static const std::array<std::pair<QString, QString>, 3> tables{
        std::pair{QStringLiteral("comments"), QStringLiteral("author_id")},
        std::pair{QStringLiteral("links"), QStringLiteral("created_by_id")},
        std::pair{QStringLiteral("subtasks"), QStringLiteral("created_by_id")},
    };
    return tables;
}

// Drops the hyphens and takes twelve hex digits in capitals: 018e2f3a-4b5c-... becomes
// 018E2F3A4B5C. This relies on ids that begin with the time they were made. At equal length and
// case, text order is the order of the numbers, so :since must have the same form.
QString madeAtKey(const QString& id)
{
    return QStringLiteral("upper(substr(replace(%1, '-', ''), 1, 12))").arg(id);
}

// Gives the time as SQLite's datetime text, or NULL when it is missing or malformed, as the CASE
// has no ELSE. GLOB fixes the shape and the comparisons refuse hour 24 and minute 60. Adding 0
// days makes date() normalize: 2024-02-30 turns into 2024-03-01, no longer equals its source and
// is refused. The result has a space for the T and no fraction, so a bound :since must look the
// same.
QString assignedInstant()
{
    const QString stem = QStringLiteral("[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]T[0-9][0-9]:[0-9][0-9]:[0-9][0-9]");
    // SQLite reads more forms than the program does (a space for the T, no
    // zone, a day past the month's end): those read as no time.
    return QStringLiteral("CASE WHEN (assigned_at GLOB '%1Z' OR assigned_at GLOB '%1.[0-9][0-9][0-9]Z') "
                          "AND substr(assigned_at, 1, 4) > '0000' AND substr(assigned_at, 12, 2) < '24' "
                          "AND substr(assigned_at, 15, 2) < '60' AND substr(assigned_at, 18, 2) < '60' "
                          "AND date(substr(assigned_at, 1, 10), '+0 days') = substr(assigned_at, 1, 10) "
                          "THEN datetime(assigned_at) END")
        .arg(stem);
}

namespace {

// The acts of actTables()[table] made by one of :assignees at or after :since.
QString actsSince(std::size_t table, const QString& what)
{
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (SELECT value FROM json_each(:assignees)) AND %4 >= :since")
        .arg(what, actTables()[table].first, actTables()[table].second, madeAtKey(QStringLiteral("id")));
}

} // namespace

// The argument is a place in actTables(), 0 to 2; at throws for others. The limit is inside, so
// the count stops at :rows.
const QString& madeCountUpTo(int table)
{
    static const std::array<QString, 3> texts = [] {
        std::array<QString, 3> out;
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = QStringLiteral("SELECT count(*) FROM (%1 LIMIT :rows)").arg(actsSince(i, QStringLiteral("1")));
        return out;
    }();
    return texts.at(static_cast<std::size_t>(table));
}

const QString& claimedAssignedSince(bool ofList)
{
    static const std::array<QString, 2> texts = inAnyListOrOne([](bool list) {
        // Two ranges of the index, each its own.
        QStringList ranges;
        // A claimed to-do whose assigned time is missing or unreadable is included, as if it were
        // recent. A time cannot be NULL and at or after :since at once, so UNION ALL gives no
        // to-do twice.
        for (const char* range : {">= :since", "IS NULL"})
            ranges.append(
                QStringLiteral("SELECT id FROM tasks INDEXED BY tasks_open_claimed_on_assignee_id_assigned_at "
                               "WHERE assignee_id IN (SELECT value FROM json_each(:assignees)) AND "
                               "completed = 0 AND agent_claimed = 1 AND %1 %2%3")
                    .arg(assignedInstant(), QLatin1String(range),
                        list ? QStringLiteral(" AND list_id = :list") : QString()));
        return QStringLiteral("SELECT id FROM (%1) LIMIT :rows").arg(ranges.join(QStringLiteral(" UNION ALL ")));
    });
    return texts.at(ofList ? 1 : 0);
}

// The three tables' acts one after another, a to-do once for each act. :assignees and :since occur
// three times in the text but are bound once, since equal names are one parameter.
const QString& actedSince()
{
    static const QString text = [] {
        QStringList acts;
        for (std::size_t i = 0; i < actTables().size(); ++i)
            acts.append(actsSince(i, QStringLiteral("task_id")));
        return acts.join(QStringLiteral(" UNION ALL "));
    }();
    return text;
}

// Each act's to-do sought by its id among the worked ones: no act's id is
// read out. A to-do of many acts is given once for each, which costs less
// than SQLite's telling them apart.
const QString& workedSince(bool ofList)
{
    // Actor and assignee are each tested against :assignees but not against each other, so an act
    // of one of them on another's to-do counts as well.
    static const std::array<QString, 2> texts = inAnyListOrOne([](bool list) {
        return QStringLiteral("SELECT worked_tasks.task_id FROM (%1) AS acts CROSS JOIN worked_tasks ON "
                              "worked_tasks.task_id = acts.task_id WHERE worked_tasks.assignee_id IN "
                              "(SELECT value FROM json_each(:assignees))%2")
            .arg(actedSince(), list ? QStringLiteral(" AND worked_tasks.list_id = :list") : QString());
    });
    return texts.at(ofList ? 1 : 0);
}

const QString& isWorked()
{
    static const QString text = QStringLiteral("SELECT 1 FROM worked_tasks WHERE task_id = ?");
    return text;
}

// Narrows the given ids to those that are worked and in the given lists; the rest drop out without
// a sign.
const QString& workedKeysOfIDs()
{
    static const QString text = QStringLiteral(
        "SELECT w.task_id, w.list_id, w.position, w.assignee_id FROM json_each(:ids) AS kept CROSS JOIN worked_tasks "
        "AS w ON w.task_id = kept.value WHERE w.list_id IN (SELECT value FROM json_each(:lists))");
    return text;
}

namespace {

// IS NOT 1 takes in both 0 and NULL, while <> 1 would lose the to-dos where the column was never
// set. The limit is part of this text, so the count built from it in unclaimedCountUpTo stops at
// :rows too.
QString unclaimedOfAssignees(bool ofList, const QString& what)
{
    return QStringLiteral("SELECT %1 FROM tasks INDEXED BY tasks_open_unclaimed_on_assignee_id WHERE assignee_id IN "
                          "(SELECT value FROM json_each(:assignees)) AND completed = 0 AND assignee_id IS NOT NULL "
                          "AND agent_claimed IS NOT 1%2 LIMIT :rows")
        .arg(what, ofList ? QStringLiteral(" AND list_id = :list") : QString());
}

} // namespace

const QString& unclaimedRows(bool ofList)
{
    static const std::array<QString, 2> texts
        = inAnyListOrOne([](bool list) { return unclaimedOfAssignees(list, QStringLiteral("rowid, id")); });
    return texts.at(ofList ? 1 : 0);
}

const QString& unclaimedCountUpTo(bool ofList)
{
    static const std::array<QString, 2> texts = inAnyListOrOne([](bool list) {
        return QStringLiteral("SELECT count(*) FROM (%1)").arg(unclaimedOfAssignees(list, QStringLiteral("1")));
    });
    return texts.at(ofList ? 1 : 0);
}

namespace {

// A statement of each smart list's rows but the Agents list's, whose
// condition is of the users table.
std::array<QString, 7> butAgents(const std::function<QString(const Condition&)>& statement)
{
    std::array<QString, 7> out;
    for (SmartList l : Store::allSmartLists()) {
        // The place of Agents keeps an empty string, which is no statement, so the functions built
        // on this must not be asked for that list.
        if (l != SmartList::Agents)
            out[static_cast<std::size_t>(l)] = statement(conditionOf(l));
    }
    return out;
}

} // namespace

// The rowids are only candidates: condition and lists are tested on each row, so one that has
// since been completed or moved out is left out. Besides :rowids and :lists, the condition's own
// parameters must be bound.
const QString& smartListOfRows(SmartList list)
{
    static const std::array<QString, 7> texts = butAgents([](const Condition& condition) {
        return QStringLiteral("SELECT tasks.* FROM json_each(:rowids) AS kept CROSS JOIN tasks ON tasks.rowid = "
                              "kept.value WHERE %1 AND %2")
            .arg(condition.sql, inMyListsPerRow);
    });
    return texts.at(static_cast<std::size_t>(list));
}

const QString& smartListOfIDs(SmartList list)
{
    static const std::array<QString, 7> texts = butAgents([](const Condition& condition) {
        return QStringLiteral("SELECT tasks.* FROM json_each(:ids) AS kept CROSS JOIN tasks ON tasks.id = "
                              "kept.value WHERE %1 AND %2")
            .arg(condition.sql, inMyListsPerRow);
    });
    return texts.at(static_cast<std::size_t>(list));
}

// The word's documents lead: each is a seek of the title's to-do, its
// columns then told against the list's condition.
const QString& smartListOfTagTerm(SmartList list)
{
    static const std::array<QString, 7> texts = butAgents([](const Condition& condition) {
        return QStringLiteral("SELECT tasks.* FROM title_tag_docs CROSS JOIN title_tags ON title_tags.rowid = "
                              "title_tag_docs.doc CROSS JOIN tasks ON tasks.id = title_tags.task_id "
                              "WHERE title_tag_docs.term = :term AND %1 AND %2")
            .arg(condition.sql, inMyListsPerRow);
    });
    return texts.at(static_cast<std::size_t>(list));
}

// Read in the day order off its index, the scan ends at the last row asked
// for, however many more the day holds.
const QString& dayListHead(SmartList list)
{
    // Only the two day lists have a text. Place 0 is Today and place 1 Tomorrow, and any other
    // list passed in would get Tomorrow's.
    static const std::array<QString, 2> texts = [] {
        std::array<QString, 2> out;
        for (SmartList day : {SmartList::Today, SmartList::Tomorrow})
            out[day == SmartList::Today ? 0 : 1]
                = QStringLiteral("SELECT * FROM tasks INDEXED BY tasks_open_dated_in_day_order WHERE %1 AND %2 "
                                 "ORDER BY position, id LIMIT :rows")
                      .arg(conditionOf(day).sql, inMyLists);
        return out;
    }();
    return texts.at(list == SmartList::Today ? 0 : 1);
}

namespace {

QString dayOrderHead(const QString& condition)
{
    return QStringLiteral("SELECT * FROM tasks INDEXED BY tasks_open_dated_in_day_order WHERE %1 AND %2 "
                          "ORDER BY position, id LIMIT :rows")
        .arg(condition, inMyLists);
}

// Walked backwards off the index, newest first; the list is in it, so the
// rows of other lists passed over read no table row.
QString completionOrderHead(const QString& condition, const QString& order)
{
    return QStringLiteral("SELECT * FROM tasks INDEXED BY tasks_done_in_completion_order WHERE completed = 1 AND %1 "
                          "AND %2 ORDER BY %3 LIMIT :rows")
        .arg(condition, inMyLists, order);
}

} // namespace

// Together with dueTodayHead this splits Today's <= into < and =. On 2024-03-09 a to-do due on the
// 8th comes from here, one due on the 9th from there, and none from both.
const QString& overdueHead()
{
    static const QString text = dayOrderHead(QStringLiteral("completed = 0 AND due_date < :today"));
    return text;
}

const QString& dueTodayHead()
{
    static const QString text = dayOrderHead(QStringLiteral("completed = 0 AND due_date = :today"));
    return text;
}

// All walks the list in its order, stopping at the last row asked for; a
// list's starred or assigned to-dos are few beside its rows, so they are
// found through their own index and sorted.
const QString& listHead(SmartList list)
{
    static const std::array<QString, 7> texts = [] {
        std::array<QString, 7> out;
        for (SmartList l : {SmartList::Assigned, SmartList::Starred, SmartList::All}) {
            // Assigned and Starred bring their own index. All has none, as it is otherwise read in
            // one pass, and falls back to the index in list order. The four other smart lists keep
            // an empty text here.
            const Condition condition = conditionOf(l);
            out[static_cast<std::size_t>(l)]
                = QStringLiteral("SELECT * FROM tasks INDEXED BY %1 WHERE %2 AND list_id = :list ORDER BY position, id "
                                 "LIMIT :rows")
                      .arg(condition.rowsIndex.value_or(QStringLiteral("tasks_on_list_id_position")), condition.sql);
        }
        return out;
    }();
    return texts.at(static_cast<std::size_t>(list));
}

// A NULL :assignee finds the unassigned to-dos, thanks to IS. In Assigned the condition also asks
// for :me, so another assignee than the user gives nothing. Agents and Completed have no text.
const QString& assigneeKeys(SmartList list)
{
    static const std::array<QString, 7> texts = [] {
        std::array<QString, 7> out;
        for (SmartList l : {SmartList::Today, SmartList::Tomorrow, SmartList::Assigned, SmartList::Starred,
                 SmartList::All}) {
            out[static_cast<std::size_t>(l)]
                = QStringLiteral("SELECT id, list_id, position FROM tasks INDEXED BY %1 WHERE assignee_id IS :assignee "
                                 "AND %2 AND %3 LIMIT :rows")
                      .arg(openByAssignee, conditionOf(l).sql, inMyLists);
        }
        return out;
    }();
    return texts.at(static_cast<std::size_t>(list));
}

// Wraps the keys' statement with its limit, so it needs the same parameters, :rows included, and
// never counts beyond it.
const QString& assigneeKeysCount(SmartList list)
{
    static const std::array<QString, 7> texts = [] {
        std::array<QString, 7> out;
        for (SmartList l : {SmartList::Today, SmartList::Tomorrow, SmartList::Assigned, SmartList::Starred,
                 SmartList::All})
            out[static_cast<std::size_t>(l)] = QStringLiteral("SELECT count(*) FROM (%1)").arg(assigneeKeys(l));
        return out;
    }();
    return texts.at(static_cast<std::size_t>(list));
}

// For one list and in its order. Today and Tomorrow have no text here: their keys of one list come
// from dayListKeysOfList.
const QString& assigneeKeysOfList(SmartList list)
{
    static const std::array<QString, 7> texts = [] {
        std::array<QString, 7> out;
        for (SmartList l : {SmartList::Assigned, SmartList::Starred, SmartList::All}) {
            out[static_cast<std::size_t>(l)]
                = QStringLiteral("SELECT id, list_id, position FROM tasks INDEXED BY %1 WHERE assignee_id IS :assignee "
                                 "AND list_id = :list AND %2 ORDER BY position, id LIMIT :rows")
                      .arg(openByAssignee, conditionOf(l).sql);
        }
        return out;
    }();
    return texts.at(static_cast<std::size_t>(list));
}

// The unassigned need a flag of their own, because IN never matches NULL. With an empty array and
// :unassigned at 0 no row passes.
const QString& dayListKeysOfAssignees(SmartList list)
{
    static const std::array<QString, 2> texts = [] {
        std::array<QString, 2> out;
        for (SmartList day : {SmartList::Today, SmartList::Tomorrow})
            out[day == SmartList::Today ? 0 : 1]
                = QStringLiteral("SELECT id, list_id, position FROM tasks INDEXED BY tasks_open_dated_in_day_order "
                                 "WHERE %1 AND %2 AND (assignee_id IN (SELECT value FROM json_each(:assignees)) "
                                 "OR (:unassigned AND assignee_id IS NULL)) ORDER BY position, id LIMIT :rows")
                      .arg(conditionOf(day).sql, inMyLists);
        return out;
    }();
    return texts.at(list == SmartList::Today ? 0 : 1);
}

namespace {

// One list's keys through an index, in the list's order or in none.
QString keysOfListThrough(const QString& index, const QString& condition, bool inOrder)
{
    // The order ends in a space because LIMIT follows directly. Without it the limit keeps any
    // rows of the list, so only a result below :rows is known to be complete.
    return QStringLiteral("SELECT id, list_id, position FROM tasks INDEXED BY %1 WHERE list_id = :list AND %2 %3"
                          "LIMIT :rows")
        .arg(index, condition, inOrder ? QStringLiteral("ORDER BY position, id ") : QString());
}

const QString datedRows = QStringLiteral("tasks_open_dated_rows");
const QString dayOrder = QStringLiteral("tasks_open_dated_in_day_order");

} // namespace

// In no order, for reading a list's day as a whole. dayListKeysOfListInOrder walks the day's order
// instead and can stop at the last key asked for.
const QString& dayListKeysOfList(SmartList list)
{
    static const std::array<QString, 2> texts{
        keysOfListThrough(datedRows, conditionOf(SmartList::Today).sql, false),
        keysOfListThrough(datedRows, conditionOf(SmartList::Tomorrow).sql, false)};
    return texts.at(list == SmartList::Today ? 0 : 1);
}

const QString& dayListKeysOfListInOrder(SmartList list)
{
    static const std::array<QString, 2> texts{
        keysOfListThrough(dayOrder, conditionOf(SmartList::Today).sql, true),
        keysOfListThrough(dayOrder, conditionOf(SmartList::Tomorrow).sql, true)};
    return texts.at(list == SmartList::Today ? 0 : 1);
}

// The section narrows the smart list's condition, pasted after it without brackets. For Today, a
// section of due_date < :today gives due_date <= :today AND due_date < :today, which leaves the
// overdue ones.
QString dateSectionKeysOfList(SmartList list, const QString& section, bool inOrder)
{
    const QString condition = conditionOf(list).sql + QStringLiteral(" AND ") + section;
    return keysOfListThrough(QStringLiteral("tasks_open_on_list_id_due_date"), condition, inOrder);
}

QString dateSectionKeysOfListInOrder(SmartList list, const QString& section)
{
    return keysOfListThrough(dayOrder, conditionOf(list).sql + QStringLiteral(" AND ") + section, true);
}

// SQLite sorts NULL as the smallest value, so a descending order would put to-dos without a
// completion time last. The Completed list wants them first, hence a read of their own, to be used
// before completedTimedHead.
const QString& completedUntimedHead()
{
    static const QString text = completionOrderHead(QStringLiteral("completed_at IS NULL"), QStringLiteral("id DESC"));
    return text;
}

const QString& completedTimedHead()
{
    static const QString text
        = completionOrderHead(QStringLiteral("completed_at IS NOT NULL"), QStringLiteral("completed_at DESC, id DESC"));
    return text;
}

const SmartListStatements& everyonesAgents()
{
    static const SmartListStatements statements = statementsOf(agentsCondition(true));
    return statements;
}

// Both texts are built at the first call. The one for the user's own agents needs :me, the other
// does not. Counting stops at :rows, so a result equal to it means at least that many.
const QString& agentsUpTo(bool everyone)
{
    static const auto upTo = [](const Condition& condition) {
        return QStringLiteral("SELECT COUNT(*) FROM (%1 LIMIT :rows)")
            .arg(queryOf(QStringLiteral("1"), condition.rowsIndex, condition));
    };
    static const QString mine = upTo(agentsCondition(false));
    static const QString everyones = upTo(agentsCondition(true));
    return everyone ? everyones : mine;
}

// One row with a column for each smart list, named by its raw value. The counts are subqueries of
// a single statement, so they see the same state of the database, and a parameter that several of
// them share is bound once.
const QString& smartListCounts()
{
    static const QString text = [] {
        QStringList columns;
        for (SmartList list : Store::allSmartLists())
            columns.push_back(QStringLiteral("(%1) AS \"%2\"").arg(smartList(list).count, Store::rawValue(list)));
        return QStringLiteral("SELECT %1").arg(columns.join(QStringLiteral(", ")));
    }();
    return text;
}

const QString& taskShares()
{
    static const QString text = sharesOfIDs();
    return text;
}

} // namespace tf::StoreStatements
