/*
 * Keeps one row in the ids table for each id that was added, with its type, creator, last revision
 * and whether it is deleted. Deleting and restoring only change that row, so the id stays taken;
 * forget alone removes it. The functions hold no state and run on the caller's handle.
 */
#include "server/model/IdRegistry.h"

#include "platform/sql/Handle.h"

namespace tf::server::IdRegistry {

void createTables(sql::Handle& h)
{
    h.executeScript(QStringLiteral(
        // Every id ever stored, never used for another record.
        "CREATE TABLE ids (id TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, creator_id TEXT,"
        " revision INTEGER NOT NULL, deleted INTEGER NOT NULL DEFAULT 0);"));
}

// Needs the table from createTables. The rows are copied before the old table is dropped, and only
// then is its name free for the new one.
void keyById(sql::Handle& h)
{
    // Keyed by the id alone, a new id takes one page of the log, not two
    // (the rows and a separate index of their ids).
    h.executeScript(QStringLiteral(
        "CREATE TABLE ids_by_id (id TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, creator_id TEXT,"
        " revision INTEGER NOT NULL, deleted INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID;"
        "INSERT INTO ids_by_id (id, type, creator_id, revision, deleted) SELECT id, type, creator_id, revision, deleted FROM ids;"
        "DROP TABLE ids;"
        "ALTER TABLE ids_by_id RENAME TO ids;"));
}

// Accepts one spelling per id: capitals are refused, so comparing ids as text is enough. Only the
// shape is checked, not the version digits.
bool isUuidText(const QString& id)
{
    if (id.size() != 36)
        return false;
    for (int i = 0; i < id.size(); ++i) {
        const QChar c = id[i];
        // The dashes of 8-4-4-4-12, counted from 0: the first follows 8 digits, the next comes 4
        // digits later at 13.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != QLatin1Char('-'))
                return false;
        } else if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')))) {
            return false;
        }
    }
    return true;
}

// Deleted ids are returned too, so check `deleted` before treating the record as present. No
// creator comes back as an empty string, the reverse of what add stores.
std::optional<Entry> lookup(sql::Handle& h, const QString& id)
{
    auto row = h.queryOne(QStringLiteral("SELECT type, creator_id, revision, deleted FROM ids WHERE id = ?"), {id});
    if (!row)
        return std::nullopt;
    return Entry{row->text(QStringLiteral("type")), row->optionalText(QStringLiteral("creator_id")).value_or(QString()),
        row->integer(QStringLiteral("revision")), row->boolean(QStringLiteral("deleted"))};
}

// A plain INSERT on a primary key: an id that is already there, even a deleted one, is refused.
// Use markRestored to bring one back.
void add(sql::Handle& h, const QString& id, const QString& type, const QString& creatorId, std::int64_t revision)
{
    h.execute(QStringLiteral("INSERT INTO ids (id, type, creator_id, revision, deleted) VALUES (?, ?, ?, ?, 0)"),
        {id, type, creatorId.isEmpty() ? sql::Value() : sql::Value(creatorId), static_cast<long long>(revision)});
}

// Keeps type and creator for a later restore. An unknown id changes no row and is not reported,
// and the same goes for markRestored.
void markDeleted(sql::Handle& h, const QString& id, std::int64_t lastRevision)
{
    h.execute(QStringLiteral("UPDATE ids SET deleted = 1, revision = ? WHERE id = ?"),
        {static_cast<long long>(lastRevision), id});
}

void markRestored(sql::Handle& h, const QString& id, std::int64_t revision)
{
    h.execute(QStringLiteral("UPDATE ids SET deleted = 0, revision = ? WHERE id = ?"),
        {static_cast<long long>(revision), id});
}

// Afterwards lookup finds nothing and add accepts the id again, which markDeleted does not allow.
void forget(sql::Handle& h, const QString& id)
{
    h.execute(QStringLiteral("DELETE FROM ids WHERE id = ?"), {id});
}

} // namespace tf::server::IdRegistry
