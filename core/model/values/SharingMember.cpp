/*
 * Flattens a membership and a table of users into one SharingMember. Both record constructors
 * delegate to memberOf, which fills in the membership first, then the user, then the agent's
 * owner, each step depending on the lookup before it.
 */
#include "core/model/values/SharingMember.h"

#include <QCoreApplication>

namespace tf {

namespace {

    // Serves both membership records, which therefore must keep the same names for the fields read
    // here.
    template <typename Membership>
    SharingMember memberOf(const Membership& membership, const QHash<QString, UserRecord>& users)
    {
        SharingMember member;
        member.id = membership.id;
        member.userID = membership.userID;
        member.role = membership.role;
        member.canInvite = membership.canInvite;
        member.accepted = membership.status == QLatin1String("accepted");
        const auto user = users.constFind(membership.userID);
        if (user == users.constEnd()) {
            member.name = QCoreApplication::translate("SharingSheet", "Someone");
            return member;
        }
        member.name = user->name;
        member.isAgent = user->kind == QStringLiteral("agent");
        member.agentOwnerID = user->ownerID;
        if (member.agentOwnerID) {
            // The owner may be absent from the table; then the owner's id is set without a name.
            const auto owner = users.constFind(*member.agentOwnerID);
            if (owner != users.constEnd())
                member.agentOwnerName = owner->name;
        }
        return member;
    }

} // namespace

SharingMember::SharingMember(QString id, QString userID, QString name, QString role, bool canInvite, bool accepted,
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

SharingMember::SharingMember(const MembershipRecord& membership, const QHash<QString, UserRecord>& users)
    : SharingMember(memberOf(membership, users))
{
}

SharingMember::SharingMember(const FolderMembershipRecord& membership, const QHash<QString, UserRecord>& users)
    : SharingMember(memberOf(membership, users))
{
}


} // namespace tf
