#pragma once

#include "core/model/records/SyncRecord.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <tuple>

namespace tf {

// One comment on a to-do.
struct CommentRecord : SyncRecord<CommentRecord> {
    static constexpr EntityType entityType = EntityType::comment;

    QString id;
    std::int64_t revision = 0;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    QString taskID;
    QString listID;
    std::optional<QString> createdVia;
    QString authorID;
    QString text;
    std::optional<QString> editedAt;

    CommentRecord() = default;

    static constexpr auto fields()
    {
        using R = CommentRecord;
        return std::tuple{
            Field{"id", &R::id},
            Field{"revision", &R::revision},
            Field{"created_at", &R::createdAt},
            Field{"updated_at", &R::updatedAt},
            Field{"task_id", &R::taskID},
            Field{"list_id", &R::listID},
            Field{"created_via", &R::createdVia},
            Field{"author_id", &R::authorID},
            Field{"text", &R::text, Editable},
            Field{"edited_at", &R::editedAt},
        };
    }

    bool operator==(const CommentRecord&) const = default;
};

} // namespace tf
