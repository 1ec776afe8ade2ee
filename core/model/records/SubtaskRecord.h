/*
 * Describes a subtask as the shared to-do child head plus four fields of its own, and joins both
 * into one field table for the SyncRecord base to code from.
 */
#pragma once

#include "core/model/records/FieldList.h"
#include "core/model/records/TaskChildRecord.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tf {

// One checkable line under a to-do.
struct SubtaskRecord : TaskChildRecord<SubtaskRecord> {
    static constexpr EntityType entityType = EntityType::subtask;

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
        // The head's six keys come first; without them id, revision, the times, task_id and
        // list_id would be missing from the JSON.
        return joinFields(headFields(), FieldList{
            Field{"title", &R::title, Editable},
            Field{"completed", &R::completed, Editable},
            Field{"position", &R::position, Editable},
            Field{"created_by_id", &R::createdByID},
        });
    }

    bool operator==(const SubtaskRecord&) const = default;
};

} // namespace tf
