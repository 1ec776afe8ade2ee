/*
 * Decides what leaving a list means for one person, from that person's roles in the list and in
 * its shared folder. The record form reduces both kinds of membership to a common member type and
 * hands over to the form that works on roles. Owning either one leads to deletion; otherwise the
 * list membership goes before the folder membership.
 */
#include "core/model/rules/ListLeaving.h"

#include "core/model/records/FolderMembershipRecord.h"
#include "core/model/records/ListRecord.h"
#include "core/model/records/MembershipRecord.h"

#include <algorithm>

namespace tf {

namespace {

// The first entry for the person counts, even if a later one has another role. The pointer refers
// into the given vector and is good only while that vector lives unchanged.
const ListLeaving::Member* memberFor(const QString& me, const std::vector<ListLeaving::Member>& members)
{
    const auto it = std::find_if(members.begin(), members.end(),
        [&](const ListLeaving::Member& m) { return m.userID == me; });
    return it == members.end() ? nullptr : &*it;
}

template <typename Record>
std::vector<ListLeaving::Member> membersOf(const std::vector<Record>& memberships)
{
    std::vector<ListLeaving::Member> members;
    members.reserve(memberships.size());
    for (const auto& m : memberships) {
        members.push_back({m.id, m.userID, m.role});
    }
    return members;
}

// Null means no membership and is not an owner. The role is compared exactly, so "Owner" does not
// count.
bool isOwner(const ListLeaving::Member* member)
{
    return member && member->role == QStringLiteral("owner");
}

} // namespace

ListLeaving ListLeaving::leaveList(const QString& membershipID)
{
    return {Kind::LeaveList, membershipID, {}};
}

ListLeaving ListLeaving::leaveFolder(const QString& membershipID, const QString& folderID)
{
    return {Kind::LeaveFolder, membershipID, folderID};
}

ListLeaving ListLeaving::deleteList()
{
    return {Kind::Delete, {}, {}};
}

std::optional<ListLeaving> ListLeaving::choice(const QString& me, const std::vector<Member>& listMembers,
    const std::optional<QString>& folderID, const std::vector<Member>& folderMembers)
{
    const Member* inList = memberFor(me, listMembers);
    // Without a folder id the folder members are ignored, which also makes the dereference of
    // folderID below valid.
    const Member* inFolder = folderID ? memberFor(me, folderMembers) : nullptr;
    // Ownership is tested first, so a list editor who owns the folder gets Delete rather than
    // LeaveList.
    if (isOwner(inList) || isOwner(inFolder)) {
        return deleteList();
    }
    if (inList) {
        return leaveList(inList->id);
    }
    if (inFolder) {
        return leaveFolder(inFolder->id, *folderID);
    }
    return std::nullopt;
}

std::optional<ListLeaving> ListLeaving::choice(const QString& me, const ListRecord& list,
    const std::vector<MembershipRecord>& listMemberships,
    const std::vector<FolderMembershipRecord>& folderMemberships)
{
    // The converted vectors are temporaries that live until the call returns; the result holds its
    // own strings, not pointers into them.
    return choice(me, membersOf(listMemberships), list.sharedFolderID, membersOf(folderMemberships));
}

} // namespace tf
