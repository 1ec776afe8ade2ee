#pragma once

#include "core/model/records/FieldList.h"
#include "core/model/records/SyncRecord.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace tf {

// One person's membership of a shared folder.
struct FolderMembershipRecord : SyncRecord<FolderMembershipRecord> {
    static constexpr EntityType entityType = EntityType::folderMembership;

    QString id;
    std::int64_t revision = 0;
    QString userID;
    QString sharedFolderID;
    QString role;
    bool canInvite = false;
    QString status;
    std::optional<QString> invitedByID;
    QString sidebarPosition;

    FolderMembershipRecord() = default;
    FolderMembershipRecord(QString id, std::int64_t revision, QString userID, QString sharedFolderID, QString role,
        bool canInvite, QString status, std::optional<QString> invitedByID, QString sidebarPosition);

    // The status is exactly "accepted".
    bool isAccepted() const;

    static constexpr auto fields()
    {
        using R = FolderMembershipRecord;
        return FieldList{
            Field{"id", &R::id},
            Field{"revision", &R::revision},
            Field{"user_id", &R::userID},
            Field{"shared_folder_id", &R::sharedFolderID},
            Field{"role", &R::role, Editable},
            Field{"can_invite", &R::canInvite, Editable},
            Field{"status", &R::status, Editable},
            Field{"invited_by_id", &R::invitedByID},
            Field{"sidebar_position", &R::sidebarPosition, Editable},
        };
    }

    bool operator==(const FolderMembershipRecord&) const = default;

    // The rights of this membership's own role, invite flag and status.
    bool mayInvite() const;
    QStringList grantableRoles() const;
    // False for a membership of the same user.
    bool mayManage(const FolderMembershipRecord& other) const;
};

} // namespace tf
