#pragma once

#include "core/model/records/EntityType.h"
#include "core/model/records/FieldList.h"
#include "core/model/records/RecordCoding.h"

#include <QString>

#include <optional>

namespace tf {

// What the activity reads of every to-do and comment (Store::fetchColumns):
// who acted and when, without titles and texts, which it reads in whole
// records for the few items it keeps.
struct ActivityRows {
    struct Task {
        static constexpr EntityType entityType = EntityType::task;

        QString id;
        QString listID;
        bool completed = false;
        std::optional<QString> completedAt;
        std::optional<QString> completedByID;
        std::optional<QString> assigneeID;
        std::optional<QString> assignedByID;
        std::optional<QString> assignedAt;
        std::optional<QString> createdByID;

        static constexpr auto fields()
        {
            using R = Task;
            return FieldList{
                Field{"id", &R::id},
                Field{"list_id", &R::listID},
                Field{"completed", &R::completed},
                Field{"completed_at", &R::completedAt},
                Field{"completed_by_id", &R::completedByID},
                Field{"assignee_id", &R::assigneeID},
                Field{"assigned_by_id", &R::assignedByID},
                Field{"assigned_at", &R::assignedAt},
                Field{"created_by_id", &R::createdByID},
            };
        }
    };

    struct Comment {
        static constexpr EntityType entityType = EntityType::comment;

        QString id;
        QString taskID;
        QString listID;
        QString authorID;

        static constexpr auto fields()
        {
            using R = Comment;
            return FieldList{
                Field{"id", &R::id},
                Field{"task_id", &R::taskID},
                Field{"list_id", &R::listID},
                Field{"author_id", &R::authorID},
            };
        }
    };
};

} // namespace tf
