/*
 * Turns list and folder memberships into the member rows of a sharing sheet, looking up names in a
 * table of users keyed by id.
 */
#include "core/model/SharingSheet.h"

#include <QCoreApplication>

namespace tf {

namespace {

    // One template serves both membership types, which only need the same field names. It starts
    // from a default-made Member; using the membership constructors here would recurse, since they
    // call this function.
    template <typename Membership>
    SharingSheet::Member memberOf(const Membership& membership, const QHash<QString, UserRecord>& users)
    {
        SharingSheet::Member member;
        member.id = membership.id;
        member.userID = membership.userID;
        member.role = membership.role;
        member.canInvite = membership.canInvite;
        // Any other status counts as not accepted.
        member.accepted = membership.status == QLatin1String("accepted");
        const auto user = users.constFind(membership.userID);
        // For a user not in the table, the row keeps its role and rights, but gets a general name
        // and no agent details.
        if (user == users.constEnd()) {
            member.name = QCoreApplication::translate("SharingSheet", "Someone");
            return member;
        }
        member.name = user->name;
        member.isAgent = user->kind == QStringLiteral("agent");
        member.agentOwnerID = user->ownerID;
        if (member.agentOwnerID) {
            const auto owner = users.constFind(*member.agentOwnerID);
            // An unknown owner leaves the name unset while the owner's id stays.
            if (owner != users.constEnd())
                member.agentOwnerName = owner->name;
        }
        return member;
    }

} // namespace

SharingSheet::Member::Member(QString id, QString userID, QString name, QString role, bool canInvite, bool accepted,
    bool isAgent, std::optional<QString> agentOwnerID, std::optional<QString> agentOwnerName)
    : id(std::move(id))
    , userID(std::move(userID))
    , name(std::move(name))
    , role(std::move(role))
    , canInvite(canInvite)
    , accepted(accepted)
    , agentOwnerID(std::move(agentOwnerID))
    , agentOwnerName(std::move(agentOwnerName))
    , isAgent(isAgent)
{
}

SharingSheet::Member::Member(const MembershipRecord& membership, const QHash<QString, UserRecord>& users)
    : Member(memberOf(membership, users))
{
}

SharingSheet::Member::Member(const FolderMembershipRecord& membership, const QHash<QString, UserRecord>& users)
    : Member(memberOf(membership, users))
{
}

} // namespace tf
