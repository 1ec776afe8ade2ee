/*
 * Keeps the body first sent to create an entity, so that a later send of the same create repeats
 * that body instead of a newer one. Entity type and id together identify a create, and the record
 * stays until it is forgotten.
 */
#include "core/store/Store.h"

namespace tf {

Store::Sent Store::recordSentCreate(EntityType type, const QString& id, const JSONValue::Object& json,
                                    std::int64_t generation)
{
    // Look-up and insert in one write, so two sends of one create cannot both record a body.
    return write([&](sql::Handle& h) { return recordSentCreate(type, id, json, generation, h); });
}

Store::Sent Store::recordSentCreate(EntityType type, const QString& id, const JSONValue::Object& json,
                                    std::int64_t generation, sql::Handle& h)
{
    // An earlier record wins: the json and generation passed in are then ignored, and the result
    // is marked as sent again.
    if (auto earlier = sentCreate(type, id, h))
        return *earlier;
    h.execute(QStringLiteral("INSERT INTO sent_creates (entity_type, entity_id, generation, json) VALUES (?, ?, ?, ?)"),
              {type.rawValue(), id, static_cast<long long>(generation), QString::fromUtf8(JSONValue(json).serialize())});
    // The false marks a first send.
    return Sent{json, generation, false};
}

std::optional<Store::Sent> Store::sentCreate(EntityType type, const QString& id, sql::Handle& h)
{
    const auto row = h.queryOne(
        QStringLiteral("SELECT generation, json FROM sent_creates WHERE entity_type = ? AND entity_id = ?"),
        {type.rawValue(), id});
    if (!row)
        return std::nullopt;
    const JSONValue body = JSONValue::parse(row->text(QStringLiteral("json")).toUtf8());
    // An unreadable body throws instead of counting as absent, which would let a different body be
    // recorded.
    if (!body.isObject())
        throw JSONError(QStringLiteral("the sent create of %1 %2 is not a JSON object").arg(type.rawValue(), id));
    return Sent{*body.objectValue(), row->integer(QStringLiteral("generation")), true};
}

// Deletes by type and id; if there is no such row, nothing happens.
void Store::forgetSentCreate(EntityType type, const QString& id, sql::Handle& h)
{
    h.execute(QStringLiteral("DELETE FROM sent_creates WHERE entity_type = ? AND entity_id = ?"),
              {type.rawValue(), id});
}

} // namespace tf
