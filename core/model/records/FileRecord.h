#pragma once

#include "core/model/records/SyncRecord.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <tuple>

namespace tf {

// A file attached to a to-do; its bytes travel apart from the record.
struct FileRecord : SyncRecord<FileRecord> {
    static constexpr EntityType entityType = EntityType::file;

    QString id;
    std::int64_t revision = 0;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    QString taskID;
    QString listID;
    QString uploaderID;
    QString name;
    QString contentType;
    std::int64_t byteSize = 0;
    QString state;

    FileRecord() = default;

    // Upload states as the system writes them; a server copy keeps whatever text it sends.
    static inline const QString pending = QStringLiteral("pending");
    static inline const QString ready = QStringLiteral("ready");

    static constexpr auto fields()
    {
        using R = FileRecord;
        return std::tuple{
            Field{"id", &R::id},
            Field{"revision", &R::revision},
            Field{"created_at", &R::createdAt},
            Field{"updated_at", &R::updatedAt},
            Field{"task_id", &R::taskID},
            Field{"list_id", &R::listID},
            Field{"uploader_id", &R::uploaderID},
            Field{"name", &R::name, Editable},
            Field{"content_type", &R::contentType},
            Field{"byte_size", &R::byteSize},
            Field{"state", &R::state, Editable},
        };
    }

    bool operator==(const FileRecord&) const = default;
};

} // namespace tf
