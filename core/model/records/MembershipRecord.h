#pragma once

#include "core/model/records/FieldList.h"
#include "core/model/records/SyncRecord.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace tf {

// One user's membership of one list: role, invitation state, sidebar place.
struct MembershipRecord : SyncRecord<MembershipRecord> {
    static constexpr EntityType entityType = EntityType::listMembership;

    QString id;
    std::int64_t revision = 0;
    QString userID;
    QString listID;
    QString role;
    bool canInvite = false;
    QString status;
    std::optional<QString> invitedByID;
    QString sidebarPosition;
    std::optional<QString> privateFolderID;

    MembershipRecord() = default;
    MembershipRecord(QString id, std::int64_t revision, QString userID, QString listID, QString role, bool canInvite,
        QString status, std::optional<QString> invitedByID, QString sidebarPosition,
        std::optional<QString> privateFolderID = std::nullopt);

    // Only an accepted membership grants rights; the status is exactly "accepted".
    bool isAccepted() const;

    static constexpr auto fields()
    {
        using R = MembershipRecord;
        return FieldList{
            Field{"id", &R::id},
            Field{"revision", &R::revision},
            Field{"user_id", &R::userID},
            Field{"list_id", &R::listID},
            Field{"role", &R::role, Editable},
            Field{"can_invite", &R::canInvite, Editable},
            Field{"status", &R::status, Editable},
            Field{"invited_by_id", &R::invitedByID},
            Field{"sidebar_position", &R::sidebarPosition, Editable},
            Field{"private_folder_id", &R::privateFolderID, Editable},
        };
    }

    bool operator==(const MembershipRecord&) const = default;

    // The rights of this membership's own role, invite flag and status.
    bool mayInvite() const;
    QStringList grantableRoles() const;
    // False for a membership of the same user.
    bool mayManage(const MembershipRecord& other) const;
};

} // namespace tf
