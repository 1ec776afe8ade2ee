#pragma once

#include "core/model/FolderMembershipRecord.h"
#include "core/model/MembershipRecord.h"
#include "core/model/UserRecord.h"

#include <QHash>
#include <QString>

#include <optional>

namespace tf {

// The sharing window's model of who has a list or shared folder and what the
// viewer may do there. Plain values: the window redraws when a rebuilt model
// differs from the one it shows.
struct SharingSheet {
    enum class Subject { list, folder };

    // One membership as the model receives it.
    struct Member {
        QString id;
        QString userID;
        QString name;
        QString role;
        bool canInvite = false;
        bool accepted = false;
        std::optional<QString> agentOwnerID;
        std::optional<QString> agentOwnerName;
        bool isAgent = false;

        Member() = default;
        Member(QString id, QString userID, QString name, QString role, bool canInvite, bool accepted, bool isAgent,
            std::optional<QString> agentOwnerID = std::nullopt,
            std::optional<QString> agentOwnerName = std::nullopt);
        // A user missing from the table is named "Someone" and is no agent.
        Member(const MembershipRecord& membership, const QHash<QString, UserRecord>& users);
        Member(const FolderMembershipRecord& membership, const QHash<QString, UserRecord>& users);

        bool operator==(const Member&) const = default;
    };
};

} // namespace tf
