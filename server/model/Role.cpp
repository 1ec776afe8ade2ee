/*
 * Turns the server's typed roles and actions into the texts that the shared Roles rules take, and
 * passes each question on to them. No right is decided here. parse() and text() rest on Name
 * having the same order as Roles::all(): a role added or moved in one alone would shift every
 * answer.
 */
#include "server/model/Role.h"

#include "core/model/rules/Roles.h"

namespace tf::server::Role {

namespace {

QString actionText(Action action)
{
    switch (action) {
    case Action::Read: return QStringLiteral("read");
    case Action::Comment: return QStringLiteral("comment");
    case Action::WriteTasks: return QStringLiteral("write_tasks");
    case Action::Rename: return QStringLiteral("rename");
    case Action::Invite: return QStringLiteral("invite");
    case Action::ManageMembers: return QStringLiteral("manage_members");
    case Action::Delete: return QStringLiteral("delete");
    case Action::Leave: return QStringLiteral("leave");
    }
    // Reached only by a value outside the enum, which gets an empty text.
    return {};
}

} // namespace

std::optional<Name> parse(const QString& text)
{
    // The match is exact: "owner" is index 0 and so Name::Owner, while "Owner" gives -1 and no
    // role.
    const qsizetype at = Roles::all().indexOf(text);
    if (at < 0)
        return std::nullopt;
    return static_cast<Name>(at);
}

QString text(Name role)
{
    return Roles::all().at(static_cast<qsizetype>(role));
}

bool allows(Name role, Action action, bool canInvite)
{
    return Roles::can(text(role), canInvite, true, actionText(action));
}

bool mayGrant(Name granter, Name wanted, bool canInvite)
{
    return Roles::canGrant(text(granter), canInvite, true, text(wanted));
}

bool mayManage(Name manager, const QString& target)
{
    return Roles::canManage(text(manager), true, target);
}

bool isAgentRole(Name role)
{
    return Roles::forAgents().contains(text(role));
}

bool isLinkRole(Name role)
{
    return mayGrant(Name::Editor, role, true);
}

} // namespace tf::server::Role
