#pragma once

#include "core/model/records/FolderMembershipRecord.h"
#include "core/model/records/MembershipRecord.h"
#include "core/model/records/UserRecord.h"

#include <QHash>
#include <QString>

#include <optional>

namespace tf {

// One membership of a list or shared folder as the sharing sheet receives it.
struct SharingMember {
    QString id;
    QString userID;
    QString name;
    QString role;
    bool canInvite = false;
    bool accepted = false;
    std::optional<QString> agentOwnerID;
    std::optional<QString> agentOwnerName;
    bool isAgent = false;

    SharingMember() = default;
    SharingMember(QString id, QString userID, QString name, QString role, bool canInvite, bool accepted, bool isAgent,
        std::optional<QString> agentOwnerID = std::nullopt,
        std::optional<QString> agentOwnerName = std::nullopt);
    // A user missing from the table is named "Someone" and is no agent.
    SharingMember(const MembershipRecord& membership, const QHash<QString, UserRecord>& users);
    SharingMember(const FolderMembershipRecord& membership, const QHash<QString, UserRecord>& users);

    bool operator==(const SharingMember&) const = default;
};

} // namespace tf
