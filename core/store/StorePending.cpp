/*
 * Keeps at most one pending row per entity, with its kind, generation and place in the queue, and
 * beside it a base: one JSON object per entity. Queueing again renews the row in place, and
 * dropping it clears the base and the sent create with it. Methods that take a handle work inside
 * the caller's read or write, while the others open a read of their own and pass its handle on.
 * Stored text that does not decode raises an error instead of passing for a missing row.
 */
#include "core/store/Store.h"

#include <sqlite3.h>

namespace tf {

namespace {

QString jsonText(const JSONValue::Object& object)
{
    return QString::fromUtf8(JSONValue(object).serialize());
}

// The system never writes another text; a row that has one is reported, not guessed at.
Pending decodePending(EntityType type, const QString& id, const sql::Row& row)
{
    // The match is exact, so "Update" with a capital throws although "update" decodes.
    const QString kindText = row.text(QStringLiteral("kind"));
    const auto kind = PendingKinds::fromRawValue(kindText);
    if (!kind)
        throw sql::SqlError(SQLITE_MISMATCH, QStringLiteral("unknown pending kind \"%1\"").arg(kindText),
                            QStringLiteral("a row of pending does not decode"));
    return Pending{type, id, *kind, row.integer(QStringLiteral("generation"))};
}

// Needed only when the whole queue is read; a lookup of one entity already knows its type.
EntityType decodeEntityType(const sql::Row& row)
{
    const QString wire = row.text(QStringLiteral("entity_type"));
    const auto type = EntityType::fromRawValue(wire);
    if (!type)
        throw sql::SqlError(SQLITE_MISMATCH, QStringLiteral("unknown entity type \"%1\"").arg(wire),
                            QStringLiteral("a row of pending does not decode"));
    return *type;
}

} // namespace

std::optional<Pending> Store::pending(EntityType type, const QString& id) const
{
    return read([&](sql::Handle& h) { return pending(type, id, h); });
}

// One row that does not decode throws out of the read, so the caller gets the complete queue or
// none of it.
std::vector<Pending> Store::allPending() const
{
    return read([](sql::Handle& h) {
        std::vector<Pending> out;
        // seq is given when an entity is first queued and is not touched by later changes, so this
        // is the order of first queueing.
        for (const sql::Row& row : h.query(QStringLiteral("SELECT * FROM pending ORDER BY seq")))
            out.push_back(decodePending(decodeEntityType(row), row.text(QStringLiteral("entity_id")), row));
        return out;
    });
}

bool Store::hasPending() const
{
    return read([](sql::Handle& h) {
        // Counts rows without decoding them: a row with an unknown kind still makes this true,
        // while allPending() throws on it.
        const auto count = h.scalar(QStringLiteral("SELECT COUNT(*) FROM pending"));
        return count && count->integer() && *count->integer() > 0;
    });
}

std::optional<JSONValue::Object> Store::base(EntityType type, const QString& id) const
{
    return read([&](sql::Handle& h) { return base(type, id, h); });
}

std::optional<Pending> Store::pending(EntityType type, const QString& id, sql::Handle& h)
{
    const auto row = h.queryOne(
        QStringLiteral("SELECT kind, generation FROM pending WHERE entity_type = ? AND entity_id = ?"),
        {type.rawValue(), id});
    if (!row)
        return std::nullopt;
    return decodePending(type, id, *row);
}

// The three removals belong in one write, or a base could outlive the change it was kept for. An
// entity with no rows is no error, since a DELETE that matches nothing succeeds.
void Store::dropPending(EntityType type, const QString& id, sql::Handle& h)
{
    h.execute(QStringLiteral("DELETE FROM pending WHERE entity_type = ? AND entity_id = ?"), {type.rawValue(), id});
    h.execute(QStringLiteral("DELETE FROM bases WHERE entity_type = ? AND entity_id = ?"), {type.rawValue(), id});
    forgetSentCreate(type, id, h);
}

std::optional<JSONValue::Object> Store::base(EntityType type, const QString& id, sql::Handle& h)
{
    const auto row = h.queryOne(QStringLiteral("SELECT json FROM bases WHERE entity_type = ? AND entity_id = ?"),
                                {type.rawValue(), id});
    if (!row)
        return std::nullopt;
    const JSONValue value = JSONValue::parse(row->text(QStringLiteral("json")).toUtf8());
    // Text such as "[1]" is valid JSON and passes the parse, so it has to be caught here. An empty
    // result means only that no row exists.
    if (!value.isObject())
        throw JSONError(QStringLiteral("the base of %1 %2 is not a JSON object").arg(type.rawValue(), id));
    return *value.objectValue();
}

// Replaces the earlier base of the same entity whole; nothing is merged.
void Store::saveBase(EntityType type, const QString& id, const JSONValue::Object& json, sql::Handle& h)
{
    h.execute(QStringLiteral("INSERT OR REPLACE INTO bases (entity_type, entity_id, json) VALUES (?, ?, ?)"),
              {type.rawValue(), id, jsonText(json)});
}

void Store::upsertPending(EntityType type, const QString& id, PendingKind kind, sql::Handle& h)
{
    // Taken on every call; it only counts when the entity has no row yet.
    const auto next = h.scalar(QStringLiteral("SELECT COALESCE(MAX(seq), 0) + 1 FROM pending"));
    // With "a" queued at seq 1, "b" enters with seq 2 and generation 1. Queueing "b" again as a
    // delete sets the kind and makes the generation 2, but the update leaves seq out, so "b" keeps
    // its place. In an empty table COALESCE turns the NULL maximum into 0, and the first seq is 1.
    h.execute(QStringLiteral("INSERT INTO pending (entity_type, entity_id, kind, generation, seq) VALUES (?, ?, ?, 1, ?)\n"
                             "ON CONFLICT (entity_type, entity_id) DO UPDATE SET kind = excluded.kind, "
                             "generation = generation + 1"),
              {type.rawValue(), id, PendingKinds::rawValue(kind), next ? sql::Value(*next) : sql::Value(1)});
}

} // namespace tf
