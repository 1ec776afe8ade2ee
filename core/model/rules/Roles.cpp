/*
 * Decides what each list role may do, from one fixed table of roles and their permitted actions.
 * The public checks first require a role and an accepted membership, then look the action up in
 * the table. One right lies outside it: an editor whose invite flag is set may invite. The
 * granting rules build on these checks, and the role lists are cut from a single ordered list.
 */
#include "core/model/rules/Roles.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

namespace tf::Roles {

namespace {

    constexpr QLatin1String kOwner("owner");
    constexpr QLatin1String kAdmin("admin");
    constexpr QLatin1String kEditor("editor");
    constexpr QLatin1String kCommenter("commenter");
    constexpr QLatin1String kViewer("viewer");
    constexpr QLatin1String kInvite("invite");
    constexpr QLatin1String kManageMembers("manage_members");
    constexpr QLatin1String kDelete("delete");

    using Table = QHash<QString, QSet<QString>>;

    // Built on first use; a function-local static is initialised once even
    // when several threads ask at the same time, and only read afterwards.
    const Table& table()
    {
        static const Table permissions = [] {
            // Each set extends the one before, so an action added to a lower set reaches the roles
            // above it as well.
            const QSet<QString> read{QStringLiteral("read")};
            const QSet<QString> comment = read + QSet<QString>{QStringLiteral("comment")};
            const QSet<QString> edit = comment + QSet<QString>{QStringLiteral("write_tasks"), QStringLiteral("rename")};
            const QSet<QString> manage = edit + QSet<QString>{kInvite, kManageMembers};
            // Everyone but the owner may leave; only the owner may delete.
            const QSet<QString> leave{QStringLiteral("leave")};
            return Table{
                {kOwner, manage + QSet<QString>{kDelete}},
                {kAdmin, manage + leave},
                {kEditor, edit + leave},
                {kCommenter, comment + leave},
                {kViewer, read + leave},
            };
        }();
        return permissions;
    }

    // A role the table lacks holds no permission, so unknown role texts are refused.
    bool holds(const QString& role, const QString& action)
    {
        const auto set = table().constFind(role);
        return set != table().constEnd() && set->contains(action);
    }

    // The flag counts for editors alone; a commenter or viewer with it set gains nothing.
    bool isInvitingEditor(const QString& role, bool canInvite)
    {
        return canInvite && role == kEditor;
    }

} // namespace

// The order matters: choosable and forAgents cut roles off the front by position, so a new or
// moved role changes what they return.
const QStringList& all()
{
    static const QStringList roles{kOwner, kAdmin, kEditor, kCommenter, kViewer};
    return roles;
}

const QStringList& choosable()
{
    static const QStringList roles = all().mid(1);
    return roles;
}

const QStringList& forAgents()
{
    // Skips the first two, owner and admin.
    static const QStringList roles = all().mid(2);
    return roles;
}

QString title(const QString& role)
{
    if (role == kOwner)
        return QCoreApplication::translate("Roles", "Owner");
    if (role == kAdmin)
        return QCoreApplication::translate("Roles", "Can edit and invite");
    if (role == kEditor)
        return QCoreApplication::translate("Roles", "Can edit");
    if (role == kCommenter)
        return QCoreApplication::translate("Roles", "Can comment");
    if (role == kViewer)
        return QCoreApplication::translate("Roles", "Can view");
    // An unknown role is shown by its raw text.
    return role;
}

bool can(const std::optional<QString>& role, bool canInvite, bool accepted, const QString& action)
{
    if (!role || !accepted)
        return false;
    // The flag opens the invite action only; for other actions such an editor is looked up like
    // any editor.
    if (isInvitingEditor(*role, canInvite) && action == kInvite)
        return true;
    return holds(*role, action);
}

bool canInvite(const std::optional<QString>& role, bool canInvite, bool accepted)
{
    if (!role || !accepted)
        return false;
    if (isInvitingEditor(*role, canInvite))
        return true;
    return holds(*role, kInvite);
}

bool canGrant(const std::optional<QString>& role, bool canInvite, bool accepted, const QString& target)
{
    // An absent role compares unequal to kOwner, so it needs no test of its own here.
    if (target == kOwner)
        return role == kOwner && accepted && holds(kOwner, kDelete);
    // Making someone an admin takes manage_members, which the invite flag does not give an editor.
    if (target == kAdmin)
        return role && accepted && holds(*role, kManageMembers);
    // The Roles:: prefix is needed because the parameter canInvite hides the function of that
    // name.
    if (target == kEditor || target == kCommenter || target == kViewer)
        return Roles::canInvite(role, canInvite, accepted);
    return false;
}

QStringList grantable(const std::optional<QString>& role, bool canInvite, bool accepted)
{
    QStringList roles;
    // Owner is not among the choosable roles, so it is not offered even to an owner, for whom
    // canGrant accepts it. An editor with the invite flag gets editor, commenter and viewer.
    for (const QString& target : choosable()) {
        if (canGrant(role, canInvite, accepted, target))
            roles.append(target);
    }
    return roles;
}

bool canManage(const std::optional<QString>& role, bool accepted, const QString& target)
{
    if (!role || !accepted)
        return false;
    if (!holds(*role, kManageMembers))
        return false;
    // An owner may manage any target, other owners included; an admin, who also passes the test
    // above, may manage anyone but an owner.
    if (*role == kOwner)
        return true;
    return target != kOwner;
}

} // namespace tf::Roles
