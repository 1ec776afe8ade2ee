#pragma once

#include "core/model/records/FieldList.h"
#include "core/model/records/RecordCoding.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tf {

// A person whom the signed-in user has blocked. Kept in table "blocks" apart from the
// synced records: no entity type, never queued or pushed.
struct BlockRecord : CodedRecord<BlockRecord> {
    QString id;
    std::int64_t revision = 0;
    QString userID;
    QString blockedUserID;
    std::optional<QString> blockedName;
    std::optional<QString> blockedEmail;

    BlockRecord() = default;
    BlockRecord(QString id, std::int64_t revision, QString userID, QString blockedUserID,
        std::optional<QString> blockedName = std::nullopt, std::optional<QString> blockedEmail = std::nullopt);

    static inline const QString tableName = QStringLiteral("blocks");

    // The name when not empty, else the e-mail address when not empty, else "Someone".
    QString displayName() const;

    static constexpr auto fields()
    {
        using R = BlockRecord;
        return FieldList{
            Field{"id", &R::id},
            Field{"revision", &R::revision},
            Field{"user_id", &R::userID},
            Field{"blocked_user_id", &R::blockedUserID},
            Field{"blocked_name", &R::blockedName},
            Field{"blocked_email", &R::blockedEmail},
        };
    }

    bool operator==(const BlockRecord&) const = default;
};

} // namespace tf
