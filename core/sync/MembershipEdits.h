#pragma once

#include "core/model/records/RecordTypes.h"
#include "core/model/values/InviteTarget.h"
#include "core/sync/EditContext.h"

#include <QString>

#include <optional>

namespace tf {

// Memberships and folders. Titles, the user's name, roles and order keys
// are left to the server to judge. Like every local edit, each works
// offline and never takes the network turn; each write holds its rows and
// their queue entries and rolls back whole.
class MembershipEdits {
public:
    explicit MembershipEdits(EditContext context) : context_(std::move(context)) {}

    void setSidebarPosition(const QString& membershipID, const QString& position);
    void acceptInvite(const QString& membershipID);
    // The user's own membership takes the list along; another member's
    // goes alone. Either way its delete is queued with its base.
    void removeMembership(const QString& membershipID);
    // The user's own display name.
    void rename(const QString& name);
    // An absent invite right stays as it was.
    void setListRole(const QString& membershipID, const QString& role, std::optional<bool> canInvite);
    void setFolderRole(const QString& membershipID, const QString& role, std::optional<bool> canInvite);
    PrivateFolderRecord createPrivateFolder(const QString& title);
    void renamePrivateFolder(const QString& folderID, const QString& title);
    // Its lists return to the top level, locally only.
    void deletePrivateFolder(const QString& folderID);
    // Files the list in the folder, or at the top level without one.
    void placeList(const QString& listID, const std::optional<QString>& privateFolderID);
    SharedFolderRecord createSharedFolder(const QString& title);
    void renameSharedFolder(const QString& folderID, const QString& title);
    void deleteSharedFolder(const QString& folderID);
    void acceptFolderInvite(const QString& membershipID);
    void removeFolderMembership(const QString& membershipID);
    // Every membership of the target but the user's own, pending invitations
    // included, each removed in a write of its own with its delete queued.
    void removeOtherMembers(const InviteTarget& target);

private:
    EditContext context_;
};

} // namespace tf
