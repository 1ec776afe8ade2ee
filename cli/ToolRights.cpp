/*
 * Looks up the user's membership and refuses, with a sentence, what its role doesn't allow. The
 * checks on a list or folder get a Standing from onList or onFolder, ask Roles whether the action
 * is allowed, and on a no call refuse, which words the reason. No standing is kept between calls,
 * so a check goes by the memberships the store returns at that moment. ownComment goes by
 * authorship instead of role.
 */
#include "cli/ToolRights.h"

#include "core/agents/MCPError.h"
#include "core/model/rules/Roles.h"
#include "core/store/Store.h"

namespace tf::cli {

namespace {

// A template because list and folder memberships are separate record types with the same members.
template <typename Membership>
ToolRights::Standing standing(const Membership& m)
{
    return {m.role, m.canInvite, m.isAccepted()};
}

QString quoted(const QString& title)
{
    return QStringLiteral("\u201C%1\u201D").arg(title);
}

// "an owner", "a viewer".
QString withArticle(const QString& role)
{
    // Goes by the lowercase first letter: "editor" gives "an editor", "viewer" gives "a viewer".
    const bool vowel = !role.isEmpty() && QStringLiteral("aeiou").contains(role.front());
    return (vowel ? QStringLiteral("an ") : QStringLiteral("a ")) + role;
}

// "As a viewer of “Errands” you can't delete it."
[[noreturn]] void refuse(const std::optional<ToolRights::Standing>& who, const QString& where, const QString& what)
{
    // The order matters: `who` must be known to be set before it is read, and a pending member
    // hears about the invitation rather than the role. `what` has to be a verb phrase that fits
    // all three sentences, such as "delete it". The texts go into one arg call, so a title
    // containing "%2" is not filled in again.
    if (!who)
        throw MCPError(QStringLiteral("You're not a member of %1, so you can't %2").arg(where, what));
    if (!who->accepted)
        throw MCPError(QStringLiteral("Your invitation to %1 is still waiting: accept it before you %2").arg(where, what));
    throw MCPError(QStringLiteral("As %1 of %2 you can't %3").arg(withArticle(who->role), where, what));
}

bool holds(const std::optional<ToolRights::Standing>& who, const QString& action)
{
    return who && Roles::can(who->role, who->canInvite, who->accepted, action);
}

void checkInvite(const std::optional<ToolRights::Standing>& who, const QString& where, const QString& role)
{
    if (!who || !Roles::canInvite(who->role, who->canInvite, who->accepted))
        refuse(who, where, QStringLiteral("invite people"));
    // Being able to invite isn't enough: the role handed out is checked as well. `who` is set by
    // now, because refuse doesn't return.
    if (!Roles::canGrant(who->role, who->canInvite, who->accepted, role))
        refuse(who, where, QStringLiteral("make someone %1").arg(withArticle(role)));
}

void checkManage(const std::optional<ToolRights::Standing>& who, const QString& where, const QString& target)
{
    if (!who || !Roles::canManage(who->role, who->accepted, target))
        refuse(who, where, QStringLiteral("change or remove %1").arg(withArticle(target)));
}

} // namespace

ToolRights::ToolRights(const Store& store, QString me) : store_(store), me_(std::move(me)) {}

std::optional<ToolRights::Standing> ToolRights::onList(const ListRecord& list) const
{
    // A list in a shared folder takes its standing from the folder alone; memberships of the list
    // itself aren't looked at then.
    if (list.sharedFolderID)
        return onFolder(*list.sharedFolderID);
    for (const MembershipRecord& m : store_.membershipsOfList(list.id)) {
        if (m.userID == me_)
            return standing(m);
    }
    return std::nullopt;
}

std::optional<ToolRights::Standing> ToolRights::onFolder(const QString& sharedFolderID) const
{
    for (const FolderMembershipRecord& m : store_.membershipsOfFolder(sharedFolderID)) {
        if (m.userID == me_)
            return standing(m);
    }
    return std::nullopt;
}

void ToolRights::need(const ListRecord& list, const char* action, const QString& what) const
{
    const std::optional<Standing> who = onList(list);
    if (!holds(who, QString::fromLatin1(action)))
        refuse(who, quoted(list.displayName()), what);
}

void ToolRights::mayInvite(const ListRecord& list, const QString& role) const
{
    checkInvite(onList(list), quoted(list.displayName()), role);
}

void ToolRights::mayInviteToFolder(const SharedFolderRecord& folder, const QString& role) const
{
    checkInvite(onFolder(folder.id), quoted(folder.title), role);
}

void ToolRights::mayManage(const ListRecord& list, const QString& targetRole) const
{
    checkManage(onList(list), quoted(list.displayName()), targetRole);
}

void ToolRights::mayManageInFolder(const SharedFolderRecord& folder, const QString& targetRole) const
{
    checkManage(onFolder(folder.id), quoted(folder.title), targetRole);
}

void ToolRights::ownComment(const CommentRecord& comment, const QString& what) const
{
    if (comment.authorID != me_)
        throw MCPError(QStringLiteral("That comment is someone else's: you can %1 only your own").arg(what));
}

} // namespace tf::cli
