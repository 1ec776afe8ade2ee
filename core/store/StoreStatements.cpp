#include "core/store/StoreStatements.h"

#include "core/store/Store.h"

#include <array>
#include <optional>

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
    QString sql;
    QStringList values;
    std::optional<QString> rowsIndex; // none: one pass over the table
    std::optional<QString> countIndex;
    bool splitsByList = false;
};

const QString openByAssignee = QStringLiteral("tasks_open_on_assignee_id");
const QString openByListAndDueDate = QStringLiteral("tasks_open_on_list_id_due_date");
const QString openStarredByList = QStringLiteral("tasks_open_starred_on_list_id");
const QString byCompletedAndList = QStringLiteral("tasks_on_completed_list_id");
// Holds every column: the day lists read their rows from it alone.
const QString openDatedRows = QStringLiteral("tasks_open_dated_rows");

const QString me = QStringLiteral("me");
const QString today = QStringLiteral("today");
const QString tomorrow = QStringLiteral("tomorrow");

Condition agentsCondition(bool everyone)
{
    if (everyone)
        return {QStringLiteral("completed = 0 AND assignee_id IN (SELECT id FROM users WHERE kind = 'agent')"), {},
            openByAssignee, openByAssignee};
    return {QStringLiteral(
                "completed = 0 AND assignee_id IN (SELECT id FROM users WHERE kind = 'agent' AND owner_id = :me)"),
        {me}, openByAssignee, openByAssignee};
}

Condition conditionOf(SmartList list)
{
    switch (list) {
    case SmartList::Assigned:
        return {QStringLiteral("completed = 0 AND assignee_id = :me"), {me}, openByAssignee, openByAssignee};
    case SmartList::Starred:
        return {QStringLiteral("completed = 0 AND starred = 1"), {}, openStarredByList, openStarredByList, true};
    case SmartList::Today:
        return {QStringLiteral("completed = 0 AND due_date <= :today"), {today}, openDatedRows, openByListAndDueDate,
            true};
    case SmartList::Tomorrow:
        return {QStringLiteral("completed = 0 AND due_date = :tomorrow"), {tomorrow}, openDatedRows,
            openByListAndDueDate, true};
    case SmartList::Agents:
        return agentsCondition(false);
    case SmartList::All:
        return {QStringLiteral("completed = 0"), {}, std::nullopt, byCompletedAndList};
    case SmartList::Completed:
        return {QStringLiteral("completed = 1"), {}, std::nullopt, byCompletedAndList};
    }
    return {QStringLiteral("0"), {}, std::nullopt, std::nullopt}; // no smart list: no row
}

// Rows of the user's lists only. Their ids are one bound value, a JSON array
// that json_each opens, so any number of lists fits one statement. Through an
// index that leads with list_id, SQLite seeks each list; in a pass over the
// table the unary + keeps it from seeking instead.
const QString inMyLists = QStringLiteral("list_id IN (SELECT value FROM json_each(:lists))");
const QString inMyListsPerRow = QStringLiteral("+list_id IN (SELECT value FROM json_each(:lists))");

QString queryOf(const QString& what, const std::optional<QString>& index, const Condition& condition)
{
    if (!index)
        return QStringLiteral("SELECT %1 FROM tasks NOT INDEXED WHERE %2 AND %3").arg(what, condition.sql, inMyListsPerRow);
    return QStringLiteral("SELECT %1 FROM tasks INDEXED BY %2 WHERE %3 AND %4").arg(what, *index, condition.sql, inMyLists);
}

SmartListStatements statementsOf(const Condition& condition)
{
    return {queryOf(QStringLiteral("*"), condition.rowsIndex, condition),
        queryOf(QStringLiteral("COUNT(*)"), condition.countIndex, condition), condition.values,
        condition.splitsByList};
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

const QString& listPreference()
{
    static const QString text = QStringLiteral("SELECT * FROM list_preferences WHERE list_id = ? AND user_id = ?");
    return text;
}

const QString& setting()
{
    static const QString text = QStringLiteral("SELECT * FROM settings WHERE user_id = ? AND key = ?");
    return text;
}

const QString& openCounts()
{
    static const QString text = QStringLiteral("SELECT list_id, COUNT(*) AS n FROM tasks INDEXED BY tasks_on_completed_list_id "
                                               "WHERE completed = 0 GROUP BY list_id");
    return text;
}

const QString& search()
{
    static const QString text = QStringLiteral(
        "SELECT s.kind, s.task_id, snippet(search, 3, '[', ']', '…', 8) AS snippet\n"
        "FROM search s JOIN tasks t ON t.id = s.task_id\n"
        "WHERE search MATCH ? AND s.kind != 'note' ORDER BY rank LIMIT ?");
    return text;
}

const SmartListStatements& smartList(SmartList list)
{
    static const std::array<SmartListStatements, 7> statements = [] {
        std::array<SmartListStatements, 7> out;
        for (SmartList l : Store::allSmartLists())
            out[static_cast<std::size_t>(l)] = statementsOf(conditionOf(l));
        return out;
    }();
    return statements.at(static_cast<std::size_t>(list));
}

const SmartListStatements& everyonesAgents()
{
    static const SmartListStatements statements = statementsOf(agentsCondition(true));
    return statements;
}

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

} // namespace tf::StoreStatements
