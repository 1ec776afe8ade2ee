#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What each member role may do, which roles a member may hand out and whom a
// member may manage. Roles and actions are plain texts compared exactly; any
// other text, the empty one included, holds nothing. An absent role means no
// membership, and a membership that is not accepted holds no right at all.
// These answers only decide what the client offers: the server enforces them.
namespace tf::Roles {

// "owner", "admin", "editor", "commenter", "viewer".
const QStringList& all();
// The roles one member can give another: every role but "owner".
const QStringList& choosable();
// "editor", "commenter", "viewer".
const QStringList& forAgents();

// The role's label in the current locale; any other text comes back as it is.
QString title(const QString& role);

bool can(const std::optional<QString>& role, bool canInvite, bool accepted, const QString& action);
// An editor with the invite flag may invite, beside owners and admins.
bool canInvite(const std::optional<QString>& role, bool canInvite, bool accepted);
bool canGrant(const std::optional<QString>& role, bool canInvite, bool accepted, const QString& target);
// In `choosable` order.
QStringList grantable(const std::optional<QString>& role, bool canInvite, bool accepted);
// Whether such a member may change the role of, or remove, a member holding
// `target`. An admin never manages an owner.
bool canManage(const std::optional<QString>& role, bool accepted, const QString& target);

// The answers for one membership record's own role, invite flag and status,
// alike for list and folder memberships.
template <typename Membership>
bool mayInvite(const Membership& membership)
{
    return canInvite(membership.role, membership.canInvite, membership.isAccepted());
}

template <typename Membership>
QStringList grantableRoles(const Membership& membership)
{
    return grantable(membership.role, membership.canInvite, membership.isAccepted());
}

// No one manages their own membership; the other's acceptance does not
// matter, so a pending invitation is managed like a member.
template <typename Membership>
bool mayManage(const Membership& membership, const Membership& other)
{
    if (other.userID == membership.userID)
        return false;
    return canManage(membership.role, membership.isAccepted(), other.role);
}

} // namespace tf::Roles
