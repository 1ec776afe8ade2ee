#pragma once

#include "core/model/records/FieldList.h"
#include "core/model/records/SyncRecord.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tf {

// One person's reminder of a to-do: at a fixed moment, or relative to the due day.
struct ReminderRecord : SyncRecord<ReminderRecord> {
    static constexpr EntityType entityType = EntityType::reminder;

    QString id;
    std::int64_t revision = 0;
    QString userID;
    QString taskID;
    QString remindAt;
    std::optional<QString> mode;
    std::optional<std::int64_t> dayOffset;
    std::optional<QString> localTime;
    std::optional<QString> timeZone;

    ReminderRecord() = default;
    ReminderRecord(QString id, std::int64_t revision, QString userID, QString taskID, QString remindAt,
        std::optional<QString> mode, std::optional<std::int64_t> dayOffset, std::optional<QString> localTime,
        std::optional<QString> timeZone);

    // Mode exactly "relative" with a day offset and a local time; the zone is not looked at.
    bool isRelative() const;

    static constexpr auto fields()
    {
        using R = ReminderRecord;
        return FieldList{
            Field{"id", &R::id},
            Field{"revision", &R::revision},
            Field{"user_id", &R::userID},
            Field{"task_id", &R::taskID},
            Field{"remind_at", &R::remindAt, Editable},
            Field{"mode", &R::mode, Editable},
            Field{"day_offset", &R::dayOffset, Editable},
            Field{"local_time", &R::localTime, Editable},
            Field{"time_zone", &R::timeZone, Editable},
        };
    }

    bool operator==(const ReminderRecord&) const = default;
};

} // namespace tf
