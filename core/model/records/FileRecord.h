#pragma once

#include "core/model/records/FieldList.h"
#include "core/model/records/TaskChildRecord.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tf {

// A file attached to a to-do; its bytes travel apart from the record.
struct FileRecord : TaskChildRecord<FileRecord> {
    static constexpr EntityType entityType = EntityType::file;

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
        return joinFields(headFields(), FieldList{
            Field{"uploader_id", &R::uploaderID},
            Field{"name", &R::name, Editable},
            Field{"content_type", &R::contentType},
            Field{"byte_size", &R::byteSize},
            Field{"state", &R::state, Editable},
        });
    }

    bool operator==(const FileRecord&) const = default;
};

} // namespace tf
