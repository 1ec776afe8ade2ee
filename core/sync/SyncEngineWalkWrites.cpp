#include "core/sync/SyncEngine.h"

#include "core/store/Store.h"

#include <set>

namespace tf {

namespace {

template <class M>
std::set<QString> idsOf(const std::vector<M>& records)
{
    std::set<QString> ids;
    for (const M& record : records)
        ids.insert(record.id);
    return ids;
}

// The user's own memberships of one kind that the server no longer lists
// and that nothing protects: not created here (revision 0), nothing queued.
template <MembershipRow M>
std::vector<M> droppedOwnMemberships(const std::vector<M>& fromServer, const QString& userID, sql::Handle& h)
{
    const std::set<QString> listed = idsOf(fromServer);
    std::vector<M> dropped;
    for (const M& membership : Store::membershipsOfUser<M>(userID, h)) {
        if (listed.contains(membership.id) || membership.revision == 0)
            continue;
        if (Store::pending(M::entityType, membership.id, h))
            continue;
        dropped.push_back(membership);
    }
    return dropped;
}

// The removed list's or folder's own queued change goes with it, except a
// queued delete, which the server still has to hear.
void dropPendingUnlessDelete(EntityType type, const QString& id, sql::Handle& h)
{
    const std::optional<Pending> queued = Store::pending(type, id, h);
    if (queued && queued->kind != PendingKind::delete_)
        Store::dropPending(type, id, h);
}

// The user-level rows brought to the server's listings, and the blocks
// replaced when they were fetched.
void applyUserLevel(const UserLevel& userLevel, sql::Handle& h)
{
    Store::reconcileUserLevel(userLevel.privateFolders, h);
    Store::reconcileUserLevel(userLevel.listPreferences, h);
    Store::reconcileUserLevel(userLevel.settings, h);
    Store::reconcileUserLevel(userLevel.reminders, h);
    Store::reconcileUserLevel(userLevel.readMarkers, h);
    Store::replaceBlocks(userLevel.blocks, h);
}

} // namespace

void SyncEngine::pruneMemberships(const std::vector<MembershipRecord>& memberships,
                                  const std::vector<FolderMembershipRecord>& folderMemberships,
                                  const std::optional<UserLevel>& userLevel, sql::Handle& h) const
{
    for (const MembershipRecord& gone : droppedOwnMemberships(memberships, userID_, h)) {
        dropPendingUnlessDelete(EntityType::list, gone.listID, h);
        Store::deleteListLocally(gone.listID, h);
    }
    for (const FolderMembershipRecord& gone : droppedOwnMemberships(folderMemberships, userID_, h)) {
        dropPendingUnlessDelete(EntityType::sharedFolder, gone.sharedFolderID, h);
        Store::deleteSharedFolderLocally(gone.sharedFolderID, h);
    }
    if (userLevel)
        applyUserLevel(*userLevel, h);
}

void SyncEngine::finishWalk(const UserRecord& user, const RootRecord& root, sql::Handle& h) const
{
    Store::saveUserIfNewer(user, h);
    Store::purgeUnreachable(userID_, h);
    Store::saveRow(root, h);
}

} // namespace tf
