/*
 * Fills a folder membership and answers what it allows. The status is compared here, while the
 * questions about rights pass the whole record to Roles, so the rules themselves are changed
 * there.
 */
#include "core/model/records/FolderMembershipRecord.h"

#include "core/model/rules/Roles.h"

namespace tf {

FolderMembershipRecord::FolderMembershipRecord(QString id_, std::int64_t revision_, QString userID_,
    QString sharedFolderID_, QString role_, bool canInvite_, QString status_, std::optional<QString> invitedByID_,
    QString sidebarPosition_)
    : id(std::move(id_))
    , revision(revision_)
    , userID(std::move(userID_))
    , sharedFolderID(std::move(sharedFolderID_))
    , role(std::move(role_))
    , canInvite(canInvite_)
    , status(std::move(status_))
    , invitedByID(std::move(invitedByID_))
    , sidebarPosition(std::move(sidebarPosition_))
{
}

bool FolderMembershipRecord::isAccepted() const
{
    // The comparison is case-sensitive: "Accepted" does not count, nor does the empty status of a
    // default record.
    return status == QLatin1String("accepted");
}

bool FolderMembershipRecord::mayInvite() const
{
    return Roles::mayInvite(*this);
}

QStringList FolderMembershipRecord::grantableRoles() const
{
    return Roles::grantableRoles(*this);
}

bool FolderMembershipRecord::mayManage(const FolderMembershipRecord& other) const
{
    // The order matters: this membership is the one acting, and the other is the one acted upon.
    return Roles::mayManage(*this, other);
}

} // namespace tf
