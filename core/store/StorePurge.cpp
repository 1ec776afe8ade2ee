#include "core/store/Store.h"

#include <array>

namespace tf {

namespace {

// The shared folders the user is a member of.
const QString userFolders = QStringLiteral("SELECT shared_folder_id FROM folder_memberships WHERE user_id = :me");

// The lists the user reaches: outside any shared folder through a list
// membership, inside one through a folder membership.
const QString reachableLists =
    QStringLiteral("SELECT id FROM lists WHERE\n"
                   "  (shared_folder_id IS NULL AND id IN (SELECT list_id FROM list_memberships WHERE user_id = :me))\n"
                   "  OR shared_folder_id IN (")
    + userFolders + QStringLiteral(")");

// Spares the ids of the deleted kind with a queued change.
const QString notPending = QStringLiteral(" AND id NOT IN (SELECT entity_id FROM pending WHERE entity_type = :type)");

struct Step {
    QString statement;
    EntityType type;
};

// The kind's rows whose list the user no longer reaches. The lists its rows
// name are found by skipping through its list-id index, one seek a list,
// so that a store of many thousand rows is not read whole at the end of
// every walk.
QString childrenOutsideReach(const QString& table)
{
    return QStringLiteral("WITH RECURSIVE named(list_id) AS (SELECT MIN(list_id) FROM ") + table
        + QStringLiteral(" UNION ALL SELECT (SELECT MIN(list_id) FROM ") + table
        + QStringLiteral(" WHERE list_id > named.list_id) FROM named WHERE named.list_id IS NOT NULL)\n"
                         "DELETE FROM ")
        + table
        + QStringLiteral(" WHERE list_id IN (SELECT list_id FROM named WHERE list_id IS NOT NULL AND list_id NOT IN (")
        + reachableLists + QStringLiteral("))") + notPending;
}

// In this order: children are judged while lists and memberships are still
// there, and people go last, after the memberships that named them.
std::array<Step, 10> steps()
{
    return {{
        {childrenOutsideReach(QStringLiteral("tasks")), EntityType::task},
        {childrenOutsideReach(QStringLiteral("notes")), EntityType::note},
        {childrenOutsideReach(QStringLiteral("comments")), EntityType::comment},
        {childrenOutsideReach(QStringLiteral("files")), EntityType::file},
        {childrenOutsideReach(QStringLiteral("pages")), EntityType::page},
        {QStringLiteral("DELETE FROM list_memberships WHERE user_id != :me AND list_id NOT IN (") + reachableLists
             + QStringLiteral(")") + notPending,
         EntityType::listMembership},
        {QStringLiteral("DELETE FROM folder_memberships WHERE user_id != :me AND shared_folder_id NOT IN (")
             + userFolders + QStringLiteral(")") + notPending,
         EntityType::folderMembership},
        {QStringLiteral("DELETE FROM lists WHERE NOT (\n"
                        "  id IN (SELECT list_id FROM list_memberships WHERE user_id = :me)\n"
                        "  OR (shared_folder_id IS NOT NULL AND shared_folder_id IN (")
             + userFolders + QStringLiteral(")))") + notPending,
         EntityType::list},
        {QStringLiteral("DELETE FROM shared_folders WHERE id NOT IN (SELECT shared_folder_id FROM folder_memberships "
                        "WHERE user_id = :me) AND id NOT IN (SELECT entity_id FROM pending WHERE entity_type = :type)"),
         EntityType::sharedFolder},
        {QStringLiteral("DELETE FROM users WHERE id != :me AND id NOT IN (SELECT user_id FROM list_memberships UNION "
                        "SELECT user_id FROM folder_memberships) AND id NOT IN (SELECT entity_id FROM pending WHERE "
                        "entity_type = :type)"),
         EntityType::user},
    }};
}

} // namespace

void Store::purgeUnreachable(const QString& userID, sql::Handle& h)
{
    static const std::array<Step, 10> purge = steps();
    for (const Step& step : purge)
        h.execute(step.statement, {sql::named(QStringLiteral("me"), userID),
                                   sql::named(QStringLiteral("type"), step.type.rawValue())});
}

} // namespace tf
