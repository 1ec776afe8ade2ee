#pragma once

#include "core/model/records/EntityType.h"

#include <array>

namespace tf {

// What the activity reads of every to-do and comment (NarrowReads):
// who acted and when, without titles and texts, which it reads in whole
// records for the few items it keeps. Each row is read in place, its column
// i the i-th name below.
struct ActivityRows {
    struct Task {
        static constexpr EntityType entityType = EntityType::task;

        enum Column { id, listID, completed, completedAt, completedByID, assigneeID, assignedByID, assignedAt, createdByID };
        static constexpr std::array columns{"id", "list_id", "completed", "completed_at", "completed_by_id",
            "assignee_id", "assigned_by_id", "assigned_at", "created_by_id"};
    };

    struct Comment {
        static constexpr EntityType entityType = EntityType::comment;

        enum Column { id, taskID, listID, authorID };
        static constexpr std::array columns{"id", "task_id", "list_id", "author_id"};
    };
};

} // namespace tf
