/*
 * Fills a membership and answers what it permits. The acceptance test is a plain comparison here,
 * while the rights questions hand the whole record to Roles, so that role, invite flag and status
 * can be weighed together.
 */
#include "core/model/records/MembershipRecord.h"

#include "core/model/rules/Roles.h"

namespace tf {

MembershipRecord::MembershipRecord(QString id_, std::int64_t revision_, QString userID_, QString listID_, QString role_,
    bool canInvite_, QString status_, std::optional<QString> invitedByID_, QString sidebarPosition_,
    std::optional<QString> privateFolderID_)
    : id(std::move(id_))
    , revision(revision_)
    , userID(std::move(userID_))
    , listID(std::move(listID_))
    , role(std::move(role_))
    , canInvite(canInvite_)
    , status(std::move(status_))
    , invitedByID(std::move(invitedByID_))
    , sidebarPosition(std::move(sidebarPosition_))
    , privateFolderID(std::move(privateFolderID_))
{
}

bool MembershipRecord::isAccepted() const
{
    // The comparison is case-sensitive and trims nothing, so "Accepted" or "accepted " counts as
    // not accepted.
    return status == QLatin1String("accepted");
}

bool MembershipRecord::mayInvite() const
{
    return Roles::mayInvite(*this);
}

QStringList MembershipRecord::grantableRoles() const
{
    return Roles::grantableRoles(*this);
}

// The order of arguments matters: this record is the one acting, the other is the one acted on.
bool MembershipRecord::mayManage(const MembershipRecord& other) const
{
    return Roles::mayManage(*this, other);
}

} // namespace tf
