/*
 * Carries out the user's edits of memberships, folders and their own name as local store writes
 * that queue the change for the server, so no method here waits for the network. Edits of a stored
 * row go through one shared helper, deletes through the queueing delete calls, and creates insert
 * a row with a new id and a position after the last one in the sidebar. Placement in the sidebar
 * belongs to the user's own membership, or to the private folder itself, and not to the list or
 * shared folder that others see.
 */
#include "core/sync/SyncEngine.h"

#include "core/model/values/FractionalIndex.h"
#include "core/store/Store.h"

namespace tf {

namespace {

const QString accepted = QStringLiteral("accepted");

// One queued edit of a stored record in a write of its own.
template <QueueUpdatable R>
void edit(Store& store, const Limits& limits, const QString& id, const std::function<void(R&)>& change)
{
    // Each call opens its own write, so two edits made through here are not atomic together.
    // Changes that belong together go into one change function, as in setRole.
    store.write([&](sql::Handle& h) { Store::queueUpdate<R>(id, change, limits, h); });
}

// An absent canInvite leaves the stored flag as it is; false overwrites it. The role is stored as
// given, without a check here.
template <MembershipRow R>
void setRole(Store& store, const Limits& limits, const QString& id, const QString& role,
             std::optional<bool> canInvite)
{
    edit<R>(store, limits, id, [&](R& membership) {
        membership.role = role;
        if (canInvite)
            membership.canInvite = *canInvite;
    });
}

} // namespace

void SyncEngine::setSidebarPosition(const QString& membershipID, const QString& position)
{
    edit<MembershipRecord>(*store_, limits_, membershipID, [&](MembershipRecord& m) { m.sidebarPosition = position; });
}

void SyncEngine::acceptInvite(const QString& membershipID)
{
    edit<MembershipRecord>(*store_, limits_, membershipID, [](MembershipRecord& m) { m.status = accepted; });
}

void SyncEngine::removeMembership(const QString& membershipID)
{
    store_->write([&](sql::Handle& h) { queueMembershipDelete<MembershipRecord>(membershipID, userID_, h); });
}

// The row edited is the one whose id is the engine's own user id, so no other user can be renamed
// through this.
void SyncEngine::rename(const QString& name)
{
    edit<UserRecord>(*store_, limits_, userID_, [&](UserRecord& user) { user.name = name; });
}

void SyncEngine::setListRole(const QString& membershipID, const QString& role, std::optional<bool> canInvite)
{
    setRole<MembershipRecord>(*store_, limits_, membershipID, role, canInvite);
}

void SyncEngine::setFolderRole(const QString& membershipID, const QString& role, std::optional<bool> canInvite)
{
    setRole<FolderMembershipRecord>(*store_, limits_, membershipID, role, canInvite);
}

PrivateFolderRecord SyncEngine::createPrivateFolder(const QString& title)
{
    const QString id = newID();
    const std::optional<QString> lastInSidebar = store_->lastSidebarPosition();
    return store_->write([&](sql::Handle& h) {
        // Revision 0 marks a row the server has not yet numbered. The key is derived from the last
        // sidebar position read just before the write, which puts the new folder at the end.
        const PrivateFolderRecord folder(id, 0, userID_, title, FractionalIndex::keyAfter(lastInSidebar));
        queueCreate(folder, h);
        return folder;
    });
}

void SyncEngine::renamePrivateFolder(const QString& folderID, const QString& title)
{
    edit<PrivateFolderRecord>(*store_, limits_, folderID, [&](PrivateFolderRecord& f) { f.title = title; });
}

void SyncEngine::deletePrivateFolder(const QString& folderID)
{
    store_->write([&](sql::Handle& h) { queueDelete<PrivateFolderRecord>(folderID, h); });
}

// Passing no folder id takes the list out of its private folder. The list row itself is not
// touched, so other members keep their own arrangement.
void SyncEngine::placeList(const QString& listID, const std::optional<QString>& privateFolderID)
{
    const std::optional<MembershipRecord> own =
        store_->read([&](sql::Handle& h) { return ownListMembership(listID, h); });
    // Checked before anything is written: a list the user has no membership of fails with the
    // list's id and queues nothing.
    if (!own)
        throw EngineError::notFound(listID);
    edit<MembershipRecord>(*store_, limits_, own->id, [&](MembershipRecord& m) { m.privateFolderID = privateFolderID; });
}

SharedFolderRecord SyncEngine::createSharedFolder(const QString& title)
{
    const SharedFolderRecord folder(newID(), 0, title, userID_);
    // The creator's membership gets its id up front, because it is stored in the same write as the
    // folder it points to.
    const QString membershipID = newID();
    const std::optional<QString> lastInSidebar = store_->lastSidebarPosition();
    return store_->write([&](sql::Handle& h) {
        const FolderMembershipRecord own(membershipID, 0, userID_, folder.id, QStringLiteral("owner"), false, accepted,
                                         std::nullopt, FractionalIndex::keyAfter(lastInSidebar));
        // Folder and membership go in together, so the store never holds the new folder without
        // its owner's row, which also carries the sidebar position.
        queueCreate(folder, h);
        // Not queued: the folder's create sends it along.
        RowCoding::insert(h, own);
        return folder;
    });
}

void SyncEngine::renameSharedFolder(const QString& folderID, const QString& title)
{
    edit<SharedFolderRecord>(*store_, limits_, folderID, [&](SharedFolderRecord& f) { f.title = title; });
}

void SyncEngine::deleteSharedFolder(const QString& folderID)
{
    store_->write([&](sql::Handle& h) { queueDelete<SharedFolderRecord>(folderID, h); });
}

void SyncEngine::acceptFolderInvite(const QString& membershipID)
{
    edit<FolderMembershipRecord>(*store_, limits_, membershipID,
                                 [](FolderMembershipRecord& m) { m.status = accepted; });
}

void SyncEngine::removeFolderMembership(const QString& membershipID)
{
    store_->write([&](sql::Handle& h) { queueMembershipDelete<FolderMembershipRecord>(membershipID, userID_, h); });
}

} // namespace tf
