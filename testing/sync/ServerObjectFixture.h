#pragma once

// Server objects in the wire form the stand-in server sends (test code
// only): a record's JSON with its "type", and an engine fixture that starts
// over for each case of a table.

#include "core/model/records/RecordTypes.h"
#include "testing/sync/SyncEngineFixture.h"

namespace tf::testing {

class ServerObjectFixture : public SyncEngineFixture {
protected:
    // A fresh store and engine, for one case of a table.
    void startOver()
    {
        store = std::make_shared<Store>(std::nullopt);
        engine = SyncEngine::create(store, server, kMe, clock);
    }

    std::optional<std::int64_t> revision(EntityType type, const QString& id) { return store->revision(type, id); }
};

// The record as the server announces it; `extra` members are set over it.
template <class R>
JSONValue wire(const R& record, const JSONValue::Object& extra = {})
{
    JSONValue::Object object = *record.toJSON().objectValue();
    object[QStringLiteral("type")] = EntityType(R::entityType).rawValue();
    for (const auto& [key, value] : extra)
        object[key] = value;
    return JSONValue(std::move(object));
}

// What the server sends for a record the user no longer sees.
inline JSONValue gone(const char* type, const char* id)
{
    return JSONValue::object({{qs("type"), qs(type)}, {qs("id"), qs(id)}, {qs("gone"), true}});
}

inline JSONValue without(const JSONValue& object, const QString& key)
{
    JSONValue::Object members = *object.objectValue();
    members.erase(key);
    return JSONValue(std::move(members));
}

} // namespace tf::testing
