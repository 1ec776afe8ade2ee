/*
 * Declares a user's setting as a record whose field table ties wire keys to members.
 */
#pragma once

#include "core/model/records/FieldList.h"
#include "core/model/records/SyncRecord.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tf {

// One synced setting of a user: a key and its text value.
struct SettingRecord : SyncRecord<SettingRecord> {
    static constexpr EntityType entityType = EntityType::setting;

    QString id;
    std::int64_t revision = 0;
    QString userID;
    QString key;
    // Text even for an on/off setting: "true" in quotes is read, a bare true is refused.
    QString value;

    SettingRecord() = default;

    // Of the five fields, only value is marked Editable.
    static constexpr auto fields()
    {
        using R = SettingRecord;
        return FieldList{
            Field{"id", &R::id},
            Field{"revision", &R::revision},
            Field{"user_id", &R::userID},
            Field{"key", &R::key},
            Field{"value", &R::value, Editable},
        };
    }

    bool operator==(const SettingRecord&) const = default;
};

} // namespace tf
