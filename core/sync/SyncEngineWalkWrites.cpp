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
    const auto own = RowCoding::queryAll<M>(
        h, QStringLiteral("SELECT * FROM %1 WHERE user_id = ?").arg(RowCoding::tableName<M>()), {userID});
    for (const M& membership : own) {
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

} // namespace

template <RowRecord R>
bool SyncEngine::saveIfNewer(const R& record, sql::Handle& h)
{
    if (Store::pending(R::entityType, record.id, h))
        return false;
    const std::optional<std::int64_t> stored = Store::revision(R::entityType, record.id, h);
    if (stored && *stored >= 0 && *stored >= record.revision)
        return false;
    Store::saveRow(record, h);
    return true;
}

void SyncEngine::saveListIfNewer(const ListRecord& list, sql::Handle& h)
{
    saveIfNewer(list, h);
}

void SyncEngine::saveSharedFolderIfNewer(const SharedFolderRecord& folder, sql::Handle& h)
{
    saveIfNewer(folder, h);
}

void SyncEngine::saveUserIfNewer(const UserRecord& user, sql::Handle& h)
{
    saveIfNewer(user, h);
}

void SyncEngine::pruneMemberships(const std::vector<MembershipRecord>& memberships,
                                  const std::vector<FolderMembershipRecord>& folderMemberships,
                                  const std::optional<UserLevel>& userLevel, sql::Handle& h) const
{
    for (const MembershipRecord& gone : droppedOwnMemberships(memberships, userID_, h)) {
        dropPendingUnlessDelete(EntityType::list, gone.listID, h);
        deleteListLocally(gone.listID, h);
    }
    for (const FolderMembershipRecord& gone : droppedOwnMemberships(folderMemberships, userID_, h)) {
        dropPendingUnlessDelete(EntityType::sharedFolder, gone.sharedFolderID, h);
        deleteSharedFolderLocally(gone.sharedFolderID, h);
    }
    if (userLevel)
        applyUserLevel(*userLevel, h);
}

void SyncEngine::applyUserLevel(const UserLevel& userLevel, sql::Handle& h)
{
    reconcileUserLevel(userLevel.privateFolders, h);
    reconcileUserLevel(userLevel.listPreferences, h);
    reconcileUserLevel(userLevel.settings, h);
    reconcileUserLevel(userLevel.reminders, h);
    reconcileUserLevel(userLevel.readMarkers, h);
    Store::replaceBlocks(userLevel.blocks, h);
}

void SyncEngine::saveMemberships(const std::vector<ListRecord>& lists, const std::vector<SharedFolderRecord>& folders,
                                 const std::vector<MembershipRecord>& memberships,
                                 const std::vector<FolderMembershipRecord>& folderMemberships, sql::Handle& h)
{
    for (const ListRecord& list : lists) {
        if (!Store::find<ListRecord>(list.id, h))
            saveListIfNewer(list, h);
    }
    for (const SharedFolderRecord& folder : folders) {
        if (!Store::find<SharedFolderRecord>(folder.id, h))
            saveSharedFolderIfNewer(folder, h);
    }
    for (const MembershipRecord& membership : memberships)
        saveIfNewer(membership, h);
    for (const FolderMembershipRecord& membership : folderMemberships)
        saveIfNewer(membership, h);
}

void SyncEngine::finishWalk(const UserRecord& user, const RootRecord& root, sql::Handle& h) const
{
    saveUserIfNewer(user, h);
    purgeUnreachable(userID_, h);
    Store::saveRow(root, h);
}

template bool SyncEngine::saveIfNewer<ListRecord>(const ListRecord&, sql::Handle&);
template bool SyncEngine::saveIfNewer<SharedFolderRecord>(const SharedFolderRecord&, sql::Handle&);
template bool SyncEngine::saveIfNewer<UserRecord>(const UserRecord&, sql::Handle&);
template bool SyncEngine::saveIfNewer<MembershipRecord>(const MembershipRecord&, sql::Handle&);
template bool SyncEngine::saveIfNewer<FolderMembershipRecord>(const FolderMembershipRecord&, sql::Handle&);
template bool SyncEngine::saveIfNewer<PrivateFolderRecord>(const PrivateFolderRecord&, sql::Handle&);
template bool SyncEngine::saveIfNewer<ListPreferenceRecord>(const ListPreferenceRecord&, sql::Handle&);
template bool SyncEngine::saveIfNewer<SettingRecord>(const SettingRecord&, sql::Handle&);
template bool SyncEngine::saveIfNewer<ReminderRecord>(const ReminderRecord&, sql::Handle&);
template bool SyncEngine::saveIfNewer<ReadMarkerRecord>(const ReadMarkerRecord&, sql::Handle&);
template bool SyncEngine::saveIfNewer<TaskRecord>(const TaskRecord&, sql::Handle&);
template bool SyncEngine::saveIfNewer<NoteRecord>(const NoteRecord&, sql::Handle&);
template bool SyncEngine::saveIfNewer<CommentRecord>(const CommentRecord&, sql::Handle&);
template bool SyncEngine::saveIfNewer<FileRecord>(const FileRecord&, sql::Handle&);
template bool SyncEngine::saveIfNewer<SubtaskRecord>(const SubtaskRecord&, sql::Handle&);
template bool SyncEngine::saveIfNewer<ItemLinkRecord>(const ItemLinkRecord&, sql::Handle&);
template bool SyncEngine::saveIfNewer<LinkRecord>(const LinkRecord&, sql::Handle&);
template bool SyncEngine::saveIfNewer<PageRecord>(const PageRecord&, sql::Handle&);

} // namespace tf
