/*
 * Collects to-dos, comments and pending invitations from the store into maps keyed by id. The free
 * function reads the rows and the constructor does the keying, so a snapshot can also be built
 * from plain vectors without a database.
 */
#include "core/activity/WatchSnapshot.h"

#include "core/store/Store.h"

namespace tf {

namespace {

template <class Map, class Items>
void keyByID(Map& map, const Items& items)
{
    // Assigns instead of inserting, as a plain insert would keep the earlier of two items with one
    // id.
    for (const auto& item : items)
        map.insert_or_assign(item.id, item);
}

bool isPendingOf(const QString& userID, const QString& status, const QString& me)
{
    return userID == me && status == QLatin1String("pending");
}

// Goes through the memberships of all users and keeps the pending ones of `me`. Id and title of
// the target come from the stored list or folder, since the membership gives just its id.
std::vector<WatchSnapshot::Invitation> invitationsOf(const QString& me, sql::Handle& h)
{
    std::vector<WatchSnapshot::Invitation> out;
    for (const MembershipRecord& m : Store::fetchAll<MembershipRecord>(h)) {
        if (!isPendingOf(m.userID, m.status, me))
            continue;
        if (const std::optional<ListRecord> list = Store::find<ListRecord>(m.listID, h))
            out.push_back({m.id, list->id, false, list->title, m.invitedByID});
    }
    for (const FolderMembershipRecord& m : Store::fetchAll<FolderMembershipRecord>(h)) {
        if (!isPendingOf(m.userID, m.status, me))
            continue;
        if (const std::optional<SharedFolderRecord> folder = Store::find<SharedFolderRecord>(m.sharedFolderID, h))
            out.push_back({m.id, folder->id, true, folder->title, m.invitedByID});
    }
    return out;
}

} // namespace

WatchSnapshot::WatchSnapshot(const std::vector<TaskRecord>& taskList, const std::vector<CommentRecord>& commentList,
    const std::vector<Invitation>& invitationList)
{
    keyByID(tasks, taskList);
    keyByID(comments, commentList);
    keyByID(invitations, invitationList);
}

namespace activity {

WatchSnapshot watchSnapshot(const Store& store)
{
    const std::optional<QString> me = store.meta(QStringLiteral("user_id"));
    // Both kinds of membership and their targets are looked up within this one read. Without a
    // user id there is nobody to match, so it is skipped.
    const std::vector<WatchSnapshot::Invitation> invitations =
        me ? store.read([&](sql::Handle& h) { return invitationsOf(*me, h); })
           : std::vector<WatchSnapshot::Invitation>();
    const std::vector<TaskRecord> tasks = store.fetchAll<TaskRecord>();
    const std::vector<CommentRecord> comments = store.fetchAll<CommentRecord>();
    return WatchSnapshot(tasks, comments, invitations);
}

} // namespace activity
} // namespace tf
