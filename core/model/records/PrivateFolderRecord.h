/*
 * Holds one user's sidebar folder and the table that codes it to JSON. Only the title and the
 * sidebar position are open to local edits; the owner and the id come from the server in a merge.
 * None of the members is optional, so decoding fails if a key is missing or null.
 */
#pragma once

#include "core/model/records/FieldList.h"
#include "core/model/records/SyncRecord.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tf {

// A sidebar folder of one user, seen only by that user.
struct PrivateFolderRecord : SyncRecord<PrivateFolderRecord> {
    static constexpr EntityType entityType = EntityType::privateFolder;

    QString id;
    std::int64_t revision = 0;
    QString userID;
    QString title;
    QString sidebarPosition;

    PrivateFolderRecord() = default;
    PrivateFolderRecord(QString id, std::int64_t revision, QString userID, QString title, QString sidebarPosition);

    static constexpr auto fields()
    {
        using R = PrivateFolderRecord;
        return FieldList{
            Field{"id", &R::id},
            Field{"revision", &R::revision},
            Field{"user_id", &R::userID},
            Field{"title", &R::title, Editable},
            Field{"sidebar_position", &R::sidebarPosition, Editable},
        };
    }

    bool operator==(const PrivateFolderRecord&) const = default;
};

} // namespace tf
