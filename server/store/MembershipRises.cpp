/*
 * Builds the SQL that lets one write to a list's row raise all its memberships. A membership reads
 * as its stored revision plus the list's count less the count it has seen: stored 3, count 5 and
 * seen 2 read as 6.
 */
#include "server/store/MembershipRises.h"

namespace tf::server::MembershipRises {

const QString& revision()
{
    // Without the list's row the count is 0, which is right only for memberships that settle has
    // brought to a seen count of 0.
    static const QString text = QStringLiteral(
        "(list_memberships.revision + COALESCE((SELECT member_rises FROM lists WHERE lists.id = list_memberships.list_id), 0)"
        " - list_memberships.rises_seen)");
    return text;
}

const QString& countOf()
{
    static const QString text = QStringLiteral("COALESCE((SELECT member_rises FROM lists WHERE id = ?), 0)");
    return text;
}

bool raiseAll(sql::Handle& h, const QString& listId)
{
    h.execute(QStringLiteral("UPDATE lists SET member_rises = member_rises + 1 WHERE id = ?"), {listId});
    return h.changes() > 0;
}

void settle(sql::Handle& h, const QString& listId)
{
    // The right-hand sides read the row as it was, so revision still sees the old rises_seen. The
    // list's row has to go right after this: while it stays, its count would be added a second
    // time.
    h.execute(QStringLiteral("UPDATE list_memberships SET revision = %1, rises_seen = 0 WHERE list_id = ?").arg(revision()),
        {listId});
}

void createColumns(sql::Handle& h)
{
    h.executeScript(QStringLiteral("ALTER TABLE lists ADD COLUMN member_rises INTEGER NOT NULL DEFAULT 0;"
                                   "ALTER TABLE list_memberships ADD COLUMN rises_seen INTEGER NOT NULL DEFAULT 0;"));
}

} // namespace tf::server::MembershipRises
