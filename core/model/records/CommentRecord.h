/*
 * Describes a comment as a record: its own members plus a field table that begins with the fields
 * shared through TaskChildRecord.
 */
#pragma once

#include "core/model/records/FieldList.h"
#include "core/model/records/TaskChildRecord.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tf {

// One comment on a to-do.
struct CommentRecord : TaskChildRecord<CommentRecord> {
    static constexpr EntityType entityType = EntityType::comment;

    std::optional<QString> createdVia;
    QString authorID;
    QString text;
    std::optional<QString> editedAt;

    CommentRecord() = default;

    static constexpr auto fields()
    {
        using R = CommentRecord;
        // Visitors meet the fields in this order, the shared ones first. A new member must be
        // listed here to reach them. Of these four, only the text is marked Editable.
        return joinFields(headFields(), FieldList{
            Field{"created_via", &R::createdVia},
            Field{"author_id", &R::authorID},
            Field{"text", &R::text, Editable},
            Field{"edited_at", &R::editedAt},
        });
    }

    bool operator==(const CommentRecord&) const = default;
};

} // namespace tf
