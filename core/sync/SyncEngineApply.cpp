/*
 * Applies one object from the server to the local rows, inside a write the caller has opened.
 * apply reads the type, the id and the stored user, then sends a removal to removeObject and
 * everything else to upsert. Removals ignore the stale flag. For an upsert the flag makes the
 * rules stricter: most types are then saved only if the user owns the object or reaches its list
 * or shared folder through a stored membership, so the order in which memberships and lists arrive
 * matters.
 */
#include "core/sync/SyncEngine.h"

#include "core/store/Store.h"
#include "core/sync/ServerObject.h"

#include <type_traits>

namespace tf {

namespace {

// A membership the server removed. The user's own takes its whole list or
// shared folder along; anyone else's (or any, without a user) only its row.
template <MembershipRow R>
void removeMembership(const QString& id, const QString& userID, sql::Handle& h)
{
    // The list or folder to take along is known from the stored row, so it is read before anything
    // is deleted. An unknown membership changes nothing.
    const std::optional<R> stored = Store::find<R>(id, h);
    if (!stored)
        return;
    // Without the test for an empty user, a row with an empty userID would count as the user's own
    // and take its list along. The constexpr branch is needed because only one of the two record
    // types has listID and the other sharedFolderID.
    if (userID.isEmpty() || stored->userID != userID)
        Store::deleteRow(R::entityType, id, h);
    else if constexpr (std::is_same_v<R, MembershipRecord>)
        Store::deleteListLocally(stored->listID, h);
    else
        Store::deleteSharedFolderLocally(stored->sharedFolderID, h);
}

void removeObject(EntityType type, const QString& id, const QString& userID, sql::Handle& h)
{
    switch (type) {
    // Removals of the root and of users are ignored; their rows stay.
    case EntityType::root:
    case EntityType::user:
        return;
    case EntityType::list:
        Store::deleteListLocally(id, h);
        return;
    case EntityType::listMembership:
        removeMembership<MembershipRecord>(id, userID, h);
        return;
    case EntityType::privateFolder:
        Store::deletePrivateFolderLocally(id, h);
        return;
    case EntityType::sharedFolder:
        Store::deleteSharedFolderLocally(id, h);
        return;
    case EntityType::folderMembership:
        removeMembership<FolderMembershipRecord>(id, userID, h);
        return;
    // Types without a case of their own lose just their row, with no cascade from here.
    default:
        Store::deleteRow(type, id, h);
        return;
    }
}

// A list is reached through a membership of its shared folder when it has
// one, else through a membership of the list itself, of any status.
bool reaches(const QString& listID, const std::optional<QString>& sharedFolderID, const QString& userID,
             sql::Handle& h)
{
    // The folder decides alone: a list in folder SG is not reached by a user who has a membership
    // of the list but none of SG.
    return sharedFolderID ? Store::isFolderMember(*sharedFolderID, userID, h)
                          : Store::isListMember(listID, userID, h);
}

// Goes by the folder in the stored list row, for objects that carry only a list id.
bool reachesStoredList(const QString& listID, const QString& userID, sql::Handle& h)
{
    return reaches(listID, Store::sharedFolderID(listID, h), userID, h);
}

// The upsert table by type; `engine` saves the leaves.
void upsert(const SyncEngine& engine, EntityType type, const JSONValue& object, const QString& id, bool stale,
            const QString& userID, sql::Handle& h)
{
    const auto owned = [&] { return ServerObject::isOwnedBy(object, userID); };
    const auto text = [&](const char* key) { return ServerObject::text(object, QString::fromLatin1(key)); };
    const auto textOrEmpty = [&](const char* key) { return ServerObject::textOrEmpty(object, QString::fromLatin1(key)); };

    switch (type) {
    case EntityType::root:
        return;
    case EntityType::user:
        Store::saveServerObject<UserRecord>(object, id, stale, h);
        return;
    case EntityType::list:
        // Reach is judged by the folder named in the incoming object, since the list may not be
        // stored yet. A stale list out of reach is not saved, and a stored copy is deleted with
        // its contents unless a change to it is queued.
        if (!stale || reaches(id, text("shared_folder_id"), userID, h))
            Store::saveServerObject<ListRecord>(object, id, stale, h);
        else if (Store::revision(EntityType::list, id, h) && !Store::pending(EntityType::list, id, h))
            Store::deleteListLocally(id, h);
        return;
    case EntityType::listMembership:
        // The user's own membership is saved even when its list is unknown, because it is what
        // makes that list reachable for objects applied later.
        if (!stale || owned() || reachesStoredList(textOrEmpty("list_id"), userID, h))
            Store::saveServerObject<MembershipRecord>(object, id, stale, h);
        return;
    case EntityType::task: {
        const QString listID = textOrEmpty("list_id");
        // A membership can be stored without its list, so the list row is checked as well. A stale
        // to-do that fails either test also loses its stored row.
        if (!stale
            || (Store::revision(EntityType::list, listID, h) && reachesStoredList(listID, userID, h)))
            Store::saveServerObject<TaskRecord>(object, id, stale, h);
        else
            Store::deleteRow(EntityType::task, id, h);
        return;
    }
    case EntityType::privateFolder:
        // Ownership is required with or without the flag, so someone else's private folder is
        // never saved.
        if (owned())
            Store::saveServerObject<PrivateFolderRecord>(object, id, stale, h);
        return;
    case EntityType::sharedFolder:
        // A stale folder out of reach is only skipped; unlike a list, its stored row is not
        // deleted here.
        if (!stale || Store::isFolderMember(id, userID, h))
            Store::saveServerObject<SharedFolderRecord>(object, id, stale, h);
        return;
    case EntityType::folderMembership:
        if (!stale || owned() || Store::isFolderMember(textOrEmpty("shared_folder_id"), userID, h))
            Store::saveServerObject<FolderMembershipRecord>(object, id, stale, h);
        return;
    case EntityType::listPreference:
        if (owned())
            Store::saveServerObject<ListPreferenceRecord>(object, id, stale, h);
        return;
    default:
        engine.applyChildObject(object, h, stale, userID);
        return;
    }
}

} // namespace

// Each read and write uses the caller's handle, so objects applied earlier in the same write
// already count for reach. A decoding error is not caught here and reaches the caller's write.
void SyncEngine::apply(const JSONValue& serverObject, sql::Handle& h, bool stale) const
{
    const std::optional<EntityType> type = ServerObject::type(serverObject);
    const std::optional<QString> id = ServerObject::text(serverObject, QStringLiteral("id"));
    // An unknown type or an id that is not text is skipped silently, so one such object doesn't
    // stop the rest.
    if (!type || !id)
        return;
    // No stored user becomes an empty id, which removeMembership tests for explicitly.
    const QString userID = Store::meta(QStringLiteral("user_id"), h).value_or(QString());
    if (ServerObject::isRemoval(serverObject))
        removeObject(*type, *id, userID, h);
    else
        upsert(*this, *type, serverObject, *id, stale, userID, h);
}

} // namespace tf
