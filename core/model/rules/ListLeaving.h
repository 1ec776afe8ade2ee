#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace tf {

struct ListRecord;
struct MembershipRecord;
struct FolderMembershipRecord;

// What leaving a list means for the signed-in person: remove their list
// membership, remove their membership of the list's shared folder, or delete
// the list they own.
struct ListLeaving {
    enum class Kind { LeaveList, LeaveFolder, Delete };

    struct Member {
        QString id;
        QString userID;
        QString role;
        friend bool operator==(const Member&, const Member&) = default;
    };

    Kind kind = Kind::Delete;
    QString membershipID; // LeaveList, LeaveFolder
    QString folderID;     // LeaveFolder

    static ListLeaving leaveList(const QString& membershipID);
    static ListLeaving leaveFolder(const QString& membershipID, const QString& folderID);
    static ListLeaving deleteList();

    static std::optional<ListLeaving> choice(const QString& me, const std::vector<Member>& listMembers,
        const std::optional<QString>& folderID, const std::vector<Member>& folderMembers);
    // The same from the records of this list and of its shared folder; a
    // membership's list, folder and status play no part.
    static std::optional<ListLeaving> choice(const QString& me, const ListRecord& list,
        const std::vector<MembershipRecord>& listMemberships,
        const std::vector<FolderMembershipRecord>& folderMemberships);

    friend bool operator==(const ListLeaving&, const ListLeaving&) = default;
};

} // namespace tf
