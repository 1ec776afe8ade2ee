/*
 * Describes a shared folder as a plain value with a key-to-member table, from which the SyncRecord
 * base gets its JSON forms, decoding and editable keys.
 */
#pragma once

#include "core/model/records/FieldList.h"
#include "core/model/records/SyncRecord.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tf {

// A folder whose lists all its members share.
struct SharedFolderRecord : SyncRecord<SharedFolderRecord> {
    static constexpr EntityType entityType = EntityType::sharedFolder;

    QString id;
    std::int64_t revision = 0;
    QString title;
    // Missing and null both decode to nullopt, and toJSON() then leaves created_by_id out.
    std::optional<QString> createdByID;

    SharedFolderRecord() = default;
    SharedFolderRecord(
        QString id, std::int64_t revision, QString title, std::optional<QString> createdByID = std::nullopt);

    static constexpr auto fields()
    {
        using R = SharedFolderRecord;
        // Editable marks title alone, so editableFields() returns just that key.
        return FieldList{
            Field{"id", &R::id},
            Field{"revision", &R::revision},
            Field{"title", &R::title, Editable},
            Field{"created_by_id", &R::createdByID},
        };
    }

    bool operator==(const SharedFolderRecord&) const = default;
};

} // namespace tf
