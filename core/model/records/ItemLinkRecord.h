/*
 * Declares the data of a link between two items and the table that maps each member to its JSON
 * key. The generic record coding walks that table both to write and to read, so a member left out
 * of it would be neither saved nor restored.
 */
#pragma once

#include "core/model/records/FieldList.h"
#include "core/model/records/SyncRecord.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tf {

// A link from one item of a list to another, possibly in another list; never edited.
struct ItemLinkRecord : SyncRecord<ItemLinkRecord> {
    static constexpr EntityType entityType = EntityType::itemLink;

    QString id;
    std::int64_t revision = 0;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    QString taskID;
    QString otherTaskID;
    QString listID;
    std::optional<QString> otherListID;
    std::optional<QString> createdByID;

    ItemLinkRecord() = default;
    ItemLinkRecord(QString id, std::int64_t revision, QString taskID, QString otherTaskID, QString listID,
        std::optional<QString> otherListID, std::optional<QString> createdByID);

    // No entry carries Editable, so the list of editable keys is empty and a merge given that list
    // returns the server's copy unchanged.
    static constexpr auto fields()
    {
        using R = ItemLinkRecord;
        // The empty optionals are left out when written, while a missing or null required key
        // makes decoding fail.
        return FieldList{
            Field{"id", &R::id},
            Field{"revision", &R::revision},
            Field{"created_at", &R::createdAt},
            Field{"updated_at", &R::updatedAt},
            Field{"task_id", &R::taskID},
            Field{"other_task_id", &R::otherTaskID},
            Field{"list_id", &R::listID},
            Field{"other_list_id", &R::otherListID},
            Field{"created_by_id", &R::createdByID},
        };
    }

    bool operator==(const ItemLinkRecord&) const = default;
};

} // namespace tf
