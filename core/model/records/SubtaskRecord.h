#pragma once

#include "core/model/records/SyncRecord.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <tuple>

namespace tf {

// One checkable line under a to-do.
struct SubtaskRecord : SyncRecord<SubtaskRecord> {
    static constexpr EntityType entityType = EntityType::subtask;

    QString id;
    std::int64_t revision = 0;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    QString taskID;
    QString listID;
    QString title;
    bool completed = false;
    QString position;
    std::optional<QString> createdByID;

    SubtaskRecord() = default;
    SubtaskRecord(QString id, std::int64_t revision, QString taskID, QString listID, QString title, bool completed,
        QString position, std::optional<QString> createdByID);

    static constexpr auto fields()
    {
        using R = SubtaskRecord;
        return std::tuple{
            Field{"id", &R::id},
            Field{"revision", &R::revision},
            Field{"created_at", &R::createdAt},
            Field{"updated_at", &R::updatedAt},
            Field{"task_id", &R::taskID},
            Field{"list_id", &R::listID},
            Field{"title", &R::title, Editable},
            Field{"completed", &R::completed, Editable},
            Field{"position", &R::position, Editable},
            Field{"created_by_id", &R::createdByID},
        };
    }

    bool operator==(const SubtaskRecord&) const = default;
};

} // namespace tf
