/*
 * Works out what a sharing sheet shows from the members of a list or folder and the id of the
 * viewer. SharingSheet::make drives it: it finds the viewer's own membership, derives rights and
 * grantable roles from it, sorts a copy of the members, and turns each into a row with its menu.
 * Ending, heading, note and title follow from the same values. Much depends on the viewer's role,
 * which is absent while their invitation is pending or when they aren't a member. The helpers keep
 * no state between calls, and stopSharingMessage later reads the rows that make filled in.
 */
#include "core/accounts/SharingSheet.h"

#include "core/model/rules/Roles.h"
#include "core/model/values/Text.h"

#include <QCoreApplication>

#include <algorithm>

namespace tf {

namespace {

    constexpr QLatin1String kOwner("owner");

    // The viewer's own membership (the first with their user id), and the
    // role it gives: none while the invitation is pending.
    struct Viewer {
        // Points into the list given to viewerAmong and owns nothing, so that list must outlive
        // the Viewer and stay unchanged. Null when the viewer is not among the members.
        const SharingSheet::Member* membership = nullptr;
        std::optional<QString> role;

        bool canInvite() const { return membership && membership->canInvite; }
    };

    Viewer viewerAmong(const QList<SharingSheet::Member>& members, const QString& me)
    {
        const auto own = std::find_if(members.cbegin(), members.cend(),
            [&](const SharingSheet::Member& member) { return member.userID == me; });
        if (own == members.cend())
            return {};
        Viewer viewer{&*own, std::nullopt};
        // A pending viewer keeps the membership but gets no role. Code that needs an accepted
        // member must therefore test the role, not the pointer.
        if (own->accepted)
            viewer.role = own->role;
        return viewer;
    }

    // What the viewer may do with the subject's members.
    struct Rights {
        bool mayInvite = false;
        bool managesMembers = false;
        SharingSheet::Adding adding = SharingSheet::Adding::none;
    };

    // Sharing that comes from the folder is managed in the folder's sheet.
    Rights rightsOf(const Viewer& viewer, bool hasAgentsToAdd, bool throughFolder)
    {
        // Everything starts out denied, so sharing through a folder returns with no right to
        // invite, manage or add.
        Rights rights;
        if (throughFolder)
            return rights;
        rights.mayInvite = Roles::canInvite(viewer.role, viewer.canInvite(), true);
        rights.managesMembers = Roles::can(viewer.role, false, true, QStringLiteral("manage_members"));
        // Adding agents is the fallback for someone who may write tasks but not invite. For a
        // viewer who may invite, adding stays none here and make sets it to people.
        if (!rights.mayInvite && hasAgentsToAdd && Roles::can(viewer.role, false, true, QStringLiteral("write_tasks")))
            rights.adding = SharingSheet::Adding::agents;
        return rights;
    }

    // The owner, then people, then agents, then pending invitations.
    int rank(const SharingSheet::Member& member)
    {
        // The owner is tested before acceptance, so the owner's row comes first in any case. A
        // pending agent ranks 3 with the other invitations, not 2 with the agents.
        if (member.role == kOwner)
            return 0;
        if (!member.accepted)
            return 3;
        return member.isAgent ? 2 : 1;
    }

    // Orders by rank, then by name without regard to case, then by id. The id settles equal names,
    // so two people called "Ann" keep the same order whatever order the members arrive in.
    bool comesBefore(const SharingSheet::Member& a, const SharingSheet::Member& b)
    {
        if (rank(a) != rank(b))
            return rank(a) < rank(b);
        if (const int byName = Text::compareLocaleCaseInsensitive(a.name, b.name))
            return byName < 0;
        return Text::plainLess(a.id, b.id);
    }

    // Takes the list by value and sorts that copy. The caller's list must keep its order because
    // Viewer::membership points into it.
    QList<SharingSheet::Member> sorted(QList<SharingSheet::Member> members)
    {
        std::stable_sort(members.begin(), members.end(), comesBefore);
        return members;
    }

    QString agentLabel(const SharingSheet::Member& member, const QString& me)
    {
        if (member.agentOwnerID == me)
            return QStringLiteral("Your agent");
        // Uses the first word of the owner's name: "Ann Lee" gives "Ann's agent". A missing or
        // blank name leaves no words, and the check below must come before first() is called.
        const QStringList words = member.agentOwnerName.value_or(QString()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            return QStringLiteral("Agent");
        return words.first() + QStringLiteral("'s agent");
    }

    QString detailOf(const SharingSheet::Member& member, const QString& me)
    {
        const QString label = Roles::title(member.role);
        // Pending is tested before agent, so an invited agent reads "Invitation sent" and its
        // owner isn't mentioned.
        if (!member.accepted)
            return QStringLiteral("Invitation sent \u00B7 ") + label;
        if (member.isAgent)
            return agentLabel(member, me) + QStringLiteral(" \u00B7 ") + label;
        return label;
    }

    // A manageable member's menu: what the viewer may grant (what an agent
    // may hold, for an agent), the member's current role first.
    QStringList menuRoles(const SharingSheet::Member& member, const QStringList& grantable)
    {
        QStringList roles = grantable;
        if (member.isAgent)
            roles.removeIf([](const QString& role) { return !Roles::forAgents().contains(role); });
        // Adds the current role when the viewer couldn't grant it, so the menu can still show it:
        // an admin seen with editor and viewer grantable gets admin, editor, viewer. A role
        // already in the list keeps its place, and an empty list stays empty, which means no
        // choice of role.
        if (!roles.isEmpty() && !roles.contains(member.role))
            roles.prepend(member.role);
        return roles;
    }

    SharingSheet::Row rowOf(const SharingSheet::Member& member, const QString& me, const Viewer& viewer,
        const Rights& rights, const QStringList& grantable)
    {
        SharingSheet::Row row;
        row.id = member.id;
        row.userID = member.userID;
        row.name = member.name;
        row.role = member.role;
        row.isMe = member.userID == me;
        row.isAgent = member.isAgent;
        row.isPending = !member.accepted;
        // An admin cannot manage the owner.
        const bool manageable = !row.isMe && rights.managesMembers && (viewer.role == kOwner || member.role != kOwner);
        if (manageable) {
            // Removing doesn't depend on the menu: a manageable member can be removed even when no
            // role can be offered. Other rows keep the defaults of Row.
            row.removable = true;
            row.roles = menuRoles(member, grantable);
        }
        row.detail = detailOf(member, me);
        return row;
    }

    // Names people who may invite, for a member who may not.
    std::optional<QString> inviterNote(const QList<SharingSheet::Member>& sortedMembers, const QString& me)
    {
        QStringList names;
        for (const SharingSheet::Member& member : sortedMembers) {
            // Leaves out agents, the viewer and pending members. The names keep the order of the
            // sorted list, so an owner who qualifies is named first.
            if (!member.isAgent && member.userID != me && member.accepted
                && Roles::canInvite(member.role, member.canInvite, true))
                names.append(member.name);
        }
        const QString tail = QStringLiteral(" can invite people.");
        switch (names.size()) {
        case 0:
            return std::nullopt;
        case 1:
            return QStringLiteral("Only ") + names[0] + tail;
        case 2:
            return QStringLiteral("Only ") + names[0] + QStringLiteral(" and ") + names[1] + tail;
        default: {
            // Two names are spelled out and the rest counted: three names end in "and 1 other",
            // four in "and 2 others".
            const qsizetype others = names.size() - 2;
            return QStringLiteral("Only ") + names[0] + QStringLiteral(", ") + names[1] + QStringLiteral(" and ")
                + QString::number(others) + (others == 1 ? QStringLiteral(" other") : QStringLiteral(" others"))
                + tail;
        }
        }
    }

    std::optional<SharingSheet::Ending> endingOf(
        const Viewer& viewer, bool hasCompany, bool hasLink, bool throughFolder)
    {
        if (throughFolder || !viewer.role)
            return std::nullopt;
        // A role is set only together with a membership, so past the check above the pointer can
        // be followed for the id.
        if (*viewer.role != kOwner)
            return SharingSheet::Ending::leave(viewer.membership->id);
        // An owner with no other members and no link has nothing to stop, so no ending is offered.
        if (hasLink || hasCompany)
            return SharingSheet::Ending::stopSharing();
        return std::nullopt;
    }

    QString headingOf(const QList<SharingSheet::Row>& rows)
    {
        // Counts all rows, agents and pending invitations included. "Only You" also covers an
        // empty list.
        if (rows.size() >= 2 || (rows.size() == 1 && !rows.first().isMe))
            return QString::number(rows.size()) + QStringLiteral(" People");
        return QStringLiteral("Only You");
    }

    // "A", "A and B", "A, B and C", ... or "A, B, C and 2 others": who
    // loses access.
    QString losing(const QStringList& names)
    {
        const qsizetype n = names.size();
        if (n == 0)
            return {};
        if (n == 1)
            return names[0] + QStringLiteral(" loses access");
        if (n <= 4)
            return names.first(n - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.last()
                + QStringLiteral(" lose access");
        // Starts at five names, with three shown, so the number is at least 2 and the plural
        // "others" fits. Four names are still written out in full.
        return names.first(3).join(QStringLiteral(", ")) + QStringLiteral(" and ") + QString::number(n - 3)
            + QStringLiteral(" others lose access");
    }

    // A role's choice in a member's menu and its verb in the pickers.
    struct RoleWords {
        QLatin1String role;
        const char* menuTitle;
        const char* verb;
    };

    // QT_TRANSLATE_NOOP just marks the texts for translation; the lookup happens in menuTitle and
    // verb. The context "SharingSheet" must be the same in both places or the translation isn't
    // found. A role missing here, such as owner, falls back to Roles::title.
    constexpr RoleWords kRoleWords[] = {
        {QLatin1String("admin"), QT_TRANSLATE_NOOP("SharingSheet", "Can Edit and Invite"),
            QT_TRANSLATE_NOOP("SharingSheet", "Edit and Invite")},
        {QLatin1String("editor"), QT_TRANSLATE_NOOP("SharingSheet", "Can Edit"),
            QT_TRANSLATE_NOOP("SharingSheet", "Edit")},
        {QLatin1String("commenter"), QT_TRANSLATE_NOOP("SharingSheet", "Can Comment"),
            QT_TRANSLATE_NOOP("SharingSheet", "Comment")},
        {QLatin1String("viewer"), QT_TRANSLATE_NOOP("SharingSheet", "Can View"),
            QT_TRANSLATE_NOOP("SharingSheet", "View")},
    };

    // The pointer leads into the constant table, so it stays valid and must not be freed. Null
    // means the role has no entry.
    const RoleWords* wordsFor(const QString& role)
    {
        for (const RoleWords& words : kRoleWords) {
            if (role == words.role)
                return &words;
        }
        return nullptr;
    }

} // namespace

QString SharingSheet::rawValue(Subject subject)
{
    return subject == Subject::folder ? QStringLiteral("folder") : QStringLiteral("list");
}

std::optional<SharingSheet::Subject> SharingSheet::subjectFromRawValue(QStringView raw)
{
    if (raw == QLatin1String("list"))
        return Subject::list;
    if (raw == QLatin1String("folder"))
        return Subject::folder;
    return std::nullopt;
}

QString SharingSheet::rawValue(Adding adding)
{
    switch (adding) {
    case Adding::people:
        return QStringLiteral("people");
    case Adding::agents:
        return QStringLiteral("agents");
    case Adding::none:
        break;
    }
    return QStringLiteral("none");
}

// Reverses rawValue by trying the values one by one, so the texts exist in one place. A new Adding
// value has to join this list too, or its text won't be recognised.
std::optional<SharingSheet::Adding> SharingSheet::addingFromRawValue(QStringView raw)
{
    for (const Adding adding : {Adding::people, Adding::agents, Adding::none}) {
        if (raw == rawValue(adding))
            return adding;
    }
    return std::nullopt;
}

SharingSheet SharingSheet::make(const QString& me, Subject subject, const QList<Member>& members,
    bool hasAgentsToAdd, bool hasLink, bool throughFolder)
{
    // Holds a pointer into members, which stays valid here because members is constant and the
    // sorting below works on a copy.
    const Viewer viewer = viewerAmong(members, me);
    const Rights rights = rightsOf(viewer, hasAgentsToAdd, throughFolder);
    // Used twice: for the members' menus, and as the sheet's own choice of roles when the viewer
    // may invite.
    const QStringList grantable = Roles::grantable(viewer.role, viewer.canInvite(), true);
    const QList<Member> ordered = sorted(members);

    SharingSheet sheet;
    sheet.subject = subject;
    sheet.throughFolder = throughFolder;
    for (const Member& member : ordered)
        sheet.rows.append(rowOf(member, me, viewer, rights, grantable));
    // Anyone but the viewer counts as company, including agents and people who haven't accepted
    // yet.
    const bool hasCompany = std::any_of(
        members.cbegin(), members.cend(), [&](const Member& member) { return member.userID != me; });
    sheet.ending = endingOf(viewer, hasCompany, hasLink, throughFolder);
    sheet.heading = headingOf(sheet.rows);
    if (rights.mayInvite) {
        sheet.title = QStringLiteral("Share");
        sheet.adding = Adding::people;
        sheet.grantable = grantable;
    } else {
        sheet.adding = rights.adding;
        // The note about who can invite is for accepted members. A pending viewer, or one who
        // isn't listed, has no role and gets none.
        if (!throughFolder && viewer.role)
            sheet.note = inviterNote(ordered, me);
        // A viewer who manages members but may not invite still gets "Share"; one who can do
        // neither gets "Sharing".
        sheet.title = rights.managesMembers ? QStringLiteral("Share") : QStringLiteral("Sharing");
    }
    sheet.managesLink = rights.managesMembers;
    return sheet;
}

QString SharingSheet::menuTitle(const QString& role)
{
    if (const RoleWords* words = wordsFor(role))
        return QCoreApplication::translate("SharingSheet", words->menuTitle);
    return Roles::title(role);
}

QString SharingSheet::verb(const QString& role)
{
    if (const RoleWords* words = wordsFor(role))
        return QCoreApplication::translate("SharingSheet", words->verb);
    return Roles::title(role);
}

// The roles an invite link can give; admin is not among them. The list is built on the first call
// and shared afterwards, so the returned reference stays valid.
const QStringList& SharingSheet::linkRoles()
{
    static const QStringList roles{QStringLiteral("editor"), QStringLiteral("commenter"), QStringLiteral("viewer")};
    return roles;
}

QString SharingSheet::stopSharingMessage(bool hasLink) const
{
    QStringList names;
    for (const Row& row : rows) {
        if (!row.isMe)
            names.append(row.name);
    }
    // Comes back without a full stop, and empty when there is nobody but the viewer. That lets the
    // branches below either end the sentence or carry on with the link.
    QString text = losing(names);
    if (hasLink)
        text = text.isEmpty() ? QStringLiteral("The invite link stops working.")
                              : text + QStringLiteral(", and the invite link stops working.");
    else if (!text.isEmpty())
        text += QLatin1Char('.');
    // Begins with a space because it follows the sentence before it. With one other member, Ann,
    // and a link on a list, the result is "Ann loses access, and the invite link stops working.
    // What they added stays in the list."
    text += subject == Subject::folder ? QStringLiteral(" What they added stays in its lists.")
                                       : QStringLiteral(" What they added stays in the list.");
    return text;
}

} // namespace tf
