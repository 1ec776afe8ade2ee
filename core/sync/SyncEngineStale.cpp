#include "core/sync/SyncEngine.h"

#include "core/store/Store.h"
#include "core/sync/ServerObject.h"

namespace tf {

namespace {

// What the marked objects touch.
struct Places {
    std::set<QString> lists;
    std::set<QString> folders;
    bool root = false;
};

void insertIfText(std::set<QString>& into, const std::optional<QString>& value)
{
    if (value)
        into.insert(*value);
}

// Both the place the local copy is in (read before the object is applied)
// and the one the object names, so that a move marks its old and new place.
void collectPlaces(EntityType type, const JSONValue& object, const QString& id, Places& places, sql::Handle& h)
{
    const auto named = [&](const char* key) { return ServerObject::text(object, QString::fromLatin1(key)); };
    switch (type) {
    case EntityType::list:
        places.lists.insert(id);
        insertIfText(places.folders, Store::sharedFolderID(id, h));
        insertIfText(places.folders, named("shared_folder_id"));
        return;
    case EntityType::listMembership:
        insertIfText(places.lists, named("list_id"));
        return;
    case EntityType::sharedFolder:
        places.folders.insert(id);
        return;
    case EntityType::folderMembership:
        insertIfText(places.folders, named("shared_folder_id"));
        return;
    default:
        break;
    }
    if (type.isListChild()) {
        insertIfText(places.lists, Store::listIDOf(type, id, h));
        insertIfText(places.lists, named("list_id"));
    } else {
        // The root, users and the user's own records touch only the root.
        places.root = true;
    }
}

} // namespace

void SyncEngine::markStale(const std::vector<JSONValue>& objects)
{
    for (const JSONValue& object : objects)
        log([&] { return ServerObject::logLine(object); });

    store_->writeFromServer([&](sql::Handle& h) {
        Places places;
        for (const JSONValue& object : objects) {
            const std::optional<EntityType> type = ServerObject::type(object);
            const std::optional<QString> id = ServerObject::text(object, QStringLiteral("id"));
            if (!type || !id)
                continue;
            collectPlaces(*type, object, *id, places, h);
            // A queued change of the user's stays as it is, and a record
            // deleted here stays deleted.
            if (!Store::pending(*type, *id, h) && !acceptedDeletions_.outdates(object, h))
                apply(object, h, true);
        }
        Store::markStaleLists(places.lists, places.folders, userID_, h);
        if (places.root)
            Store::markRootStale(h);
    });
}

void SyncEngine::noteChanges(const JSONValue& reply)
{
    const JSONValue* changes = reply.find(QStringLiteral("changes"));
    const JSONValue::Array* objects = changes ? changes->arrayValue() : nullptr;
    if (isOffline_)
        return;
    markStale(objects ? *objects : std::vector<JSONValue>{});
    walkOwed_ = true;
}

} // namespace tf
