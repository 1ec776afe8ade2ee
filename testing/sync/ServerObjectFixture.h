#pragma once

// Server objects in the wire form the stand-in server sends (test code
// only): a record's JSON with its "type", plus makers for the records the
// engine fixture has none for.

#include "core/model/records/RecordTypes.h"
#include "testing/sync/SyncEngineFixture.h"

namespace tf::testing {

inline const QString kBob = QStringLiteral("u-bob");

// Short text literals for the tables of cases.
inline QString qs(const char* text)
{
    return QString::fromUtf8(text);
}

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

inline UserRecord makeUser(const QString& id, std::int64_t revision = 5)
{
    return UserRecord(id, revision, std::nullopt, QStringLiteral("User ") + id, QString(), std::nullopt, std::nullopt,
                      std::nullopt, std::nullopt);
}

inline PrivateFolderRecord makePrivateFolder(const QString& id, const QString& userID, std::int64_t revision = 5)
{
    return PrivateFolderRecord(id, revision, userID, QStringLiteral("Private ") + id, QStringLiteral("a0"));
}

inline ListPreferenceRecord makePreference(const QString& id, const QString& userID, const QString& listID,
                                           std::int64_t revision = 5)
{
    ListPreferenceRecord p;
    p.id = id;
    p.revision = revision;
    p.userID = userID;
    p.listID = listID;
    p.sort = QStringLiteral("manual");
    return p;
}

inline SettingRecord makeSetting(const QString& id, const QString& userID, std::int64_t revision = 5)
{
    SettingRecord s;
    s.id = id;
    s.revision = revision;
    s.userID = userID;
    s.key = QStringLiteral("theme");
    s.value = QStringLiteral("dark");
    return s;
}

inline ReminderRecord makeReminder(const QString& id, const QString& userID, std::int64_t revision = 5)
{
    ReminderRecord r;
    r.id = id;
    r.revision = revision;
    r.userID = userID;
    r.taskID = QStringLiteral("t1");
    r.remindAt = QStringLiteral("2026-05-01T09:00:00Z");
    return r;
}

inline NoteRecord makeNote(const QString& id, const QString& listID, std::int64_t revision = 5)
{
    NoteRecord n;
    n.id = id;
    n.revision = revision;
    n.taskID = QStringLiteral("t1");
    n.listID = listID;
    n.plainText = QStringLiteral("note ") + id;
    return n;
}

inline PageRecord makePage(const QString& id, const QString& taskID, const QString& listID, std::int64_t revision = 5)
{
    PageRecord p;
    p.id = id;
    p.revision = revision;
    p.taskID = taskID;
    p.listID = listID;
    p.plainText = QStringLiteral("page ") + id;
    return p;
}

} // namespace tf::testing
