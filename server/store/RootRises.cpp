#include "server/store/RootRises.h"

namespace tf::server::RootRises {

namespace {

// The rises of the memberships of `user` (an SQL expression) since each
// started counting. A gone list counts 0: its memberships' counts were
// moved below 0 by as much as it held.
QString pendingOf(const QString& user)
{
    return QStringLiteral("COALESCE((SELECT SUM(COALESCE((SELECT root_rises FROM lists WHERE lists.id = m.list_id), 0)"
                          " - m.root_rises_seen) FROM list_memberships m WHERE m.user_id = %1), 0)")
        .arg(user);
}

// The list's count as a membership of it starts from.
QString countOf(const QString& list)
{
    return QStringLiteral("COALESCE((SELECT root_rises FROM lists WHERE id = %1), 0)").arg(list);
}

} // namespace

const QString& revision()
{
    static const QString text = QStringLiteral("(roots.revision + %1)").arg(pendingOf(QStringLiteral("roots.user_id")));
    return text;
}

const QString& pending()
{
    static const QString text = pendingOf(QStringLiteral("roots.user_id"));
    return text;
}

bool raiseAll(sql::Handle& h, const QString& listId)
{
    h.execute(QStringLiteral("UPDATE lists SET root_rises = root_rises + 1 WHERE id = ?"), {listId});
    return h.changes() > 0;
}

void createColumns(sql::Handle& h)
{
    // What a membership held goes into its owner's root before it goes or
    // moves; a root made takes its revision as given. A trigger with
    // nothing to move writes no row: a list's deletion takes each of its
    // memberships away.
    const QString settleOld = QStringLiteral("UPDATE roots SET revision = revision + %1 - OLD.root_rises_seen WHERE user_id = OLD.user_id;")
                                  .arg(countOf(QStringLiteral("OLD.list_id")));
    const QString startNew = QStringLiteral("UPDATE list_memberships SET root_rises_seen = %1 WHERE list_id = NEW.list_id AND id = NEW.id;")
                                 .arg(countOf(QStringLiteral("NEW.list_id")));
    h.executeScript(
        QStringLiteral("ALTER TABLE lists ADD COLUMN root_rises INTEGER NOT NULL DEFAULT 0;"
                       "ALTER TABLE list_memberships ADD COLUMN root_rises_seen INTEGER NOT NULL DEFAULT 0;"
                       // A root read sums over its owner's memberships from this index alone.
                       "DROP INDEX list_memberships_user;"
                       "CREATE INDEX list_memberships_user ON list_memberships (user_id, root_rises_seen);"
                       "CREATE TRIGGER list_memberships_root_rises_made AFTER INSERT ON list_memberships WHEN %4 <> 0 BEGIN %1 END;"
                       "CREATE TRIGGER list_memberships_root_rises_gone BEFORE DELETE ON list_memberships"
                       " WHEN %5 <> OLD.root_rises_seen BEGIN %2 END;"
                       "CREATE TRIGGER list_memberships_root_rises_moved AFTER UPDATE OF list_id, user_id ON list_memberships"
                       " WHEN OLD.list_id IS NOT NEW.list_id OR OLD.user_id IS NOT NEW.user_id BEGIN %2 %1 END;"
                       "CREATE TRIGGER lists_root_rises_gone BEFORE DELETE ON lists WHEN OLD.root_rises <> 0 BEGIN"
                       " UPDATE list_memberships SET root_rises_seen = root_rises_seen - OLD.root_rises WHERE list_id = OLD.id; END;"
                       "CREATE TRIGGER roots_root_rises_made AFTER INSERT ON roots"
                       " WHEN EXISTS (SELECT 1 FROM list_memberships WHERE user_id = NEW.user_id) BEGIN"
                       " UPDATE roots SET revision = NEW.revision - %3 WHERE id = NEW.id; END;")
            .arg(startNew, settleOld, pendingOf(QStringLiteral("NEW.user_id")), countOf(QStringLiteral("NEW.list_id")),
                countOf(QStringLiteral("OLD.list_id"))));
}

} // namespace tf::server::RootRises
