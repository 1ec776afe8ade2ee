/*
 * Keeps a one-to-one map between identity subjects and accounts, with a unique constraint on each
 * side.
 */
#include "server/auth/LinkedIdentities.h"

#include "platform/sql/Handle.h"

namespace tf::server::LinkedIdentities {

void createTables(sql::Handle& h)
{
    h.executeScript(QStringLiteral(
        "CREATE TABLE linked_identities (subject TEXT PRIMARY KEY NOT NULL, user_id TEXT NOT NULL UNIQUE);"));
}

std::optional<QString> userOf(sql::Handle& h, const QString& subject)
{
    auto id = h.scalar(QStringLiteral("SELECT user_id FROM linked_identities WHERE subject = ?"), {subject});
    // No row and a row without text both count as not linked.
    if (!id || !id->text())
        return std::nullopt;
    return *id->text();
}

bool isLinked(sql::Handle& h, const QString& userId)
{
    return h.queryOne(QStringLiteral("SELECT 1 FROM linked_identities WHERE user_id = ?"), {userId}).has_value();
}

void link(sql::Handle& h, const QString& subject, const QString& userId)
{
    // Must come first: `user_id` is unique, so the insert would fail while the old identity is
    // there. A subject linked to another account is not moved; the primary key rejects it.
    unlinkAll(h, userId);
    h.execute(QStringLiteral("INSERT INTO linked_identities (subject, user_id) VALUES (?, ?)"), {subject, userId});
}

void unlinkAll(sql::Handle& h, const QString& userId)
{
    h.execute(QStringLiteral("DELETE FROM linked_identities WHERE user_id = ?"), {userId});
}

} // namespace tf::server::LinkedIdentities
