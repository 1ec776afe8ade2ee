#include "server/model/Role.h"

namespace tf::server::Role {

std::optional<Name> parse(const QString& text)
{
    if (text == QLatin1String("owner")) return Name::Owner;
    if (text == QLatin1String("admin")) return Name::Admin;
    if (text == QLatin1String("editor")) return Name::Editor;
    if (text == QLatin1String("commenter")) return Name::Commenter;
    if (text == QLatin1String("viewer")) return Name::Viewer;
    return std::nullopt;
}

QString text(Name role)
{
    switch (role) {
    case Name::Owner: return QStringLiteral("owner");
    case Name::Admin: return QStringLiteral("admin");
    case Name::Editor: return QStringLiteral("editor");
    case Name::Commenter: return QStringLiteral("commenter");
    case Name::Viewer: return QStringLiteral("viewer");
    }
    return {};
}

bool allows(Name role, Action action, bool canInvite)
{
    const bool ownerOrAdmin = role == Name::Owner || role == Name::Admin;
    switch (action) {
    case Action::Read:
        return true;
    case Action::Comment:
        return role != Name::Viewer;
    case Action::WriteTasks:
    case Action::Rename:
        return ownerOrAdmin || role == Name::Editor;
    case Action::Invite:
        return ownerOrAdmin || (role == Name::Editor && canInvite);
    case Action::ManageMembers:
        return ownerOrAdmin;
    case Action::Delete:
        return role == Name::Owner;
    case Action::Leave:
        return role != Name::Owner;
    }
    return false;
}

bool mayGrant(Name granter, Name wanted, bool canInvite)
{
    switch (wanted) {
    case Name::Owner:
        return granter == Name::Owner;
    case Name::Admin:
        return allows(granter, Action::ManageMembers);
    default:
        return allows(granter, Action::Invite, canInvite);
    }
}

} // namespace tf::server::Role
