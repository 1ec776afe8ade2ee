#pragma once

#include "core/model/records/FieldList.h"
#include "core/model/records/SyncRecord.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tf {

// A user the account meets: the signed-in user, people sharing lists, agents.
struct UserRecord : SyncRecord<UserRecord> {
    static constexpr EntityType entityType = EntityType::user;

    QString id;
    std::int64_t revision = 0;
    std::optional<QString> rootID;
    QString name;
    QString email;
    std::optional<QString> avatarKey;
    std::optional<QString> kind;
    std::optional<QString> ownerID;
    std::optional<QString> agentColor;

    UserRecord() = default;
    UserRecord(QString id, std::int64_t revision, std::optional<QString> rootID, QString name, QString email,
        std::optional<QString> avatarKey = std::nullopt, std::optional<QString> kind = std::nullopt,
        std::optional<QString> ownerID = std::nullopt, std::optional<QString> agentColor = std::nullopt);

    // The kind is exactly "agent".
    bool isAgent() const;

    // The domain under which the server makes up guests' placeholder addresses.
    static QString guestDomain();
    // The address ends with "@" and the guest domain, letter case counting.
    bool isGuest() const;

    static constexpr auto fields()
    {
        using R = UserRecord;
        return FieldList{
            Field{"id", &R::id},
            Field{"revision", &R::revision},
            Field{"root_id", &R::rootID},
            Field{"name", &R::name, Editable},
            Field{"email", &R::email},
            Field{"avatar_key", &R::avatarKey, Editable},
            Field{"kind", &R::kind},
            Field{"owner_id", &R::ownerID},
            Field{"agent_color", &R::agentColor},
        };
    }

    bool operator==(const UserRecord&) const = default;
};

} // namespace tf
