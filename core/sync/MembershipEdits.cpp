/*
 * Turns each change to a membership, a folder or the user's name into a local store write that
 * also queues it for the server. Field changes go through edit(), which names the record type and
 * hands the store a function that alters the record. Deletes and creates call the store's queue
 * functions directly inside a write. New IDs and the last sidebar position are fetched before the
 * write that uses them begins.
 */
#include "core/sync/MembershipEdits.h"

#include "core/model/values/EngineError.h"
#include "core/model/values/FractionalIndex.h"
#include "core/store/Store.h"

namespace tf {

namespace {

// Shared by both invite acceptances and by the owner's row of a new shared folder, so these
// statuses cannot drift apart.
const QString accepted = QStringLiteral("accepted");

// One queued edit of a stored record in a write of its own.
template <QueueUpdatable R>
void edit(const EditContext& context, const QString& id, const std::function<void(R&)>& change)
{
    // Callers pass lambdas that capture their arguments by reference, so the change has to run
    // before write() returns. R must be spelled out at the call, as it cannot be deduced from a
    // lambda.
    context.store->write([&](sql::Handle& h) { Store::queueUpdate<R>(id, change, context.limits, h); });
}

// Serves list and folder memberships alike, relying on both having role and canInvite.
template <MembershipRow R>
void setRole(const EditContext& context, const QString& id, const QString& role, std::optional<bool> canInvite)
{
    edit<R>(context, id, [&](R& membership) {
        // The test below asks whether a value was given, not whether it is true: a given false
        // takes the right away, and only an absent one leaves it alone.
        membership.role = role;
        if (canInvite)
            membership.canInvite = *canInvite;
    });
}

} // namespace

void MembershipEdits::setSidebarPosition(const QString& membershipID, const QString& position)
{
    edit<MembershipRecord>(context_, membershipID, [&](MembershipRecord& m) { m.sidebarPosition = position; });
}

void MembershipEdits::acceptInvite(const QString& membershipID)
{
    edit<MembershipRecord>(context_, membershipID, [](MembershipRecord& m) { m.status = accepted; });
}

void MembershipEdits::removeMembership(const QString& membershipID)
{
    // The user's ID goes along because removing one's own membership has a different effect from
    // removing another member's.
    context_.store->write([&](sql::Handle& h) {
        Store::queueMembershipDelete<MembershipRecord>(membershipID, context_.userID, h);
    });
}

void MembershipEdits::rename(const QString& name)
{
    // The record ID is the user's own, so no other user's name can be changed from here.
    edit<UserRecord>(context_, context_.userID, [&](UserRecord& user) { user.name = name; });
}

void MembershipEdits::setListRole(const QString& membershipID, const QString& role, std::optional<bool> canInvite)
{
    setRole<MembershipRecord>(context_, membershipID, role, canInvite);
}

void MembershipEdits::setFolderRole(const QString& membershipID, const QString& role, std::optional<bool> canInvite)
{
    setRole<FolderMembershipRecord>(context_, membershipID, role, canInvite);
}

PrivateFolderRecord MembershipEdits::createPrivateFolder(const QString& title)
{
    const QString id = context_.newID();
    const std::optional<QString> lastInSidebar = context_.store->lastSidebarPosition();
    return context_.store->write([&](sql::Handle& h) {
        // The key after the last sidebar position puts the new folder at the end. The position
        // sits on the folder record itself, unlike for shared folders.
        const PrivateFolderRecord folder(id, 0, context_.userID, title, FractionalIndex::keyAfter(lastInSidebar));
        Store::queueCreateUnchecked(folder, h);
        return folder;
    });
}

void MembershipEdits::renamePrivateFolder(const QString& folderID, const QString& title)
{
    edit<PrivateFolderRecord>(context_, folderID, [&](PrivateFolderRecord& f) { f.title = title; });
}

void MembershipEdits::deletePrivateFolder(const QString& folderID)
{
    context_.store->write([&](sql::Handle& h) { Store::queueDelete<PrivateFolderRecord>(folderID, h); });
}

void MembershipEdits::placeList(const QString& listID, const std::optional<QString>& privateFolderID)
{
    // The private folder is noted on the user's own membership and not on the list, so filing a
    // list does not move it for other members.
    const std::optional<MembershipRecord> own =
        context_.store->read([&](sql::Handle& h) { return Store::ownListMembership(listID, context_.userID, h); });
    // Without a membership there is no row to file, and the error names the list because that is
    // the ID the caller gave.
    if (!own)
        throw EngineError::notFound(listID);
    edit<MembershipRecord>(context_, own->id, [&](MembershipRecord& m) { m.privateFolderID = privateFolderID; });
}

SharedFolderRecord MembershipEdits::createSharedFolder(const QString& title)
{
    const SharedFolderRecord folder(context_.newID(), 0, title, context_.userID);
    // The folder and the owner's membership are separate records, and each needs an ID of its own.
    const QString membershipID = context_.newID();
    const std::optional<QString> lastInSidebar = context_.store->lastSidebarPosition();
    return context_.store->write([&](sql::Handle& h) {
        // The creator starts as owner with the invitation already accepted. The sidebar position
        // goes on this membership, so each member can place the folder separately.
        const FolderMembershipRecord own(membershipID, 0, context_.userID, folder.id, QStringLiteral("owner"), false,
                                         accepted, std::nullopt, FractionalIndex::keyAfter(lastInSidebar));
        // Both rows go into the same write, so the folder can't be stored without its owner's
        // membership.
        Store::queueCreateUnchecked(folder, h);
        // Not queued: the folder's create sends it along.
        RowCoding::insert(h, own);
        return folder;
    });
}

void MembershipEdits::renameSharedFolder(const QString& folderID, const QString& title)
{
    edit<SharedFolderRecord>(context_, folderID, [&](SharedFolderRecord& f) { f.title = title; });
}

void MembershipEdits::deleteSharedFolder(const QString& folderID)
{
    context_.store->write([&](sql::Handle& h) { Store::queueDelete<SharedFolderRecord>(folderID, h); });
}

void MembershipEdits::acceptFolderInvite(const QString& membershipID)
{
    edit<FolderMembershipRecord>(context_, membershipID, [](FolderMembershipRecord& m) { m.status = accepted; });
}

void MembershipEdits::removeFolderMembership(const QString& membershipID)
{
    context_.store->write([&](sql::Handle& h) {
        Store::queueMembershipDelete<FolderMembershipRecord>(membershipID, context_.userID, h);
    });
}

void MembershipEdits::removeOtherMembers(const InviteTarget& target)
{
    if (target.isFolder()) {
        // Every removal is a write of its own, so an exception partway leaves the earlier ones
        // removed and queued.
        for (const FolderMembershipRecord& membership : context_.store->membershipsOfFolder(target.id)) {
            if (membership.userID != context_.userID)
                removeFolderMembership(membership.id);
        }
    } else {
        for (const MembershipRecord& membership : context_.store->membershipsOfList(target.id)) {
            // The user's own membership must be skipped, since removing it would take the list
            // along.
            if (membership.userID != context_.userID)
                removeMembership(membership.id);
        }
    }
}

} // namespace tf
