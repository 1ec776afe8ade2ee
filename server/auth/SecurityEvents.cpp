/*
 * Keeps a short log of events per account. record adds one and trims the account's log at once,
 * and recent returns what is left as JSON; both use the limit `kept` and the order of `seq`.
 */
#include "server/auth/SecurityEvents.h"

#include "core/model/values/UUIDv7.h"
#include "platform/sql/Handle.h"
#include "server/store/WireTime.h"

namespace tf::server::SecurityEvents {

void createTables(sql::Handle& h)
{
    h.executeScript(QStringLiteral(
        // `seq` keeps the order they happened in.
        "CREATE TABLE security_events (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,"
        " user_id TEXT NOT NULL, kind TEXT NOT NULL, text TEXT NOT NULL, created_at TEXT NOT NULL);"
        "CREATE INDEX security_events_user ON security_events (user_id, seq);"));
}

void record(sql::Handle& h, const QString& userId, const QString& kind, const QString& text, const QDateTime& now)
{
    h.execute(QStringLiteral("INSERT INTO security_events (id, user_id, kind, text, created_at) VALUES (?, ?, ?, ?, ?)"),
        {UUIDv7::generate(now), userId, kind, text, WireTime::format(now)});
    // Runs after the insert, so the new event counts towards the limit: with 100 kept, the 101st
    // pushes out the oldest. Other accounts' events are untouched. The parameters are named
    // because `:u` appears twice.
    h.execute(QStringLiteral("DELETE FROM security_events WHERE user_id = :u AND id NOT IN"
                             " (SELECT id FROM security_events WHERE user_id = :u ORDER BY seq DESC LIMIT :n)"),
        {sql::named(QStringLiteral("u"), userId), sql::named(QStringLiteral("n"), kept)});
}

JSONValue recent(sql::Handle& h, const QString& userId)
{
    JSONValue::Array events;
    // Ordered by `seq` and not by `created_at`, since two events can carry the same time.
    for (const sql::Row& row : h.query(QStringLiteral("SELECT id, kind, text, created_at FROM security_events"
                                                      " WHERE user_id = ? ORDER BY seq DESC LIMIT ?"),
             {userId, kept})) {
        events.push_back(JSONValue::object({{QStringLiteral("id"), row.text(QStringLiteral("id"))},
            {QStringLiteral("kind"), row.text(QStringLiteral("kind"))}, {QStringLiteral("text"), row.text(QStringLiteral("text"))},
            {QStringLiteral("created_at"), row.text(QStringLiteral("created_at"))}}));
    }
    return JSONValue::object({{QStringLiteral("events"), JSONValue(std::move(events))}});
}

} // namespace tf::server::SecurityEvents
