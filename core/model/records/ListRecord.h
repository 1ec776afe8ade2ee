#pragma once

#include "core/model/records/FieldList.h"
#include "core/model/records/SyncRecord.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tf {

// A list, as all its members see it alike.
struct ListRecord : SyncRecord<ListRecord> {
    static constexpr EntityType entityType = EntityType::list;

    QString id;
    std::int64_t revision = 0;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    QString title;
    QString position;
    bool isInbox = false;
    std::optional<QString> sharedFolderID;
    std::optional<QString> createdByID;

    ListRecord() = default;
    ListRecord(QString id, std::int64_t revision, QString title, QString position, bool isInbox,
        std::optional<QString> sharedFolderID, std::optional<QString> createdByID);

    // What the list shows; an inbox shows as "Inbox" whatever its title.
    QString displayName() const;
    // The name part of the title, without its leading emoji.
    QString sidebarName() const;
    // The title's leading emoji; none for an inbox.
    std::optional<QString> emoji() const;
    QString symbol() const;

    static constexpr auto fields()
    {
        using R = ListRecord;
        return FieldList{
            Field{"id", &R::id},
            Field{"revision", &R::revision},
            Field{"created_at", &R::createdAt},
            Field{"updated_at", &R::updatedAt},
            Field{"title", &R::title, Editable},
            Field{"position", &R::position, Editable},
            Field{"is_inbox", &R::isInbox},
            Field{"shared_folder_id", &R::sharedFolderID},
            Field{"created_by_id", &R::createdByID},
        };
    }

    bool operator==(const ListRecord&) const = default;
};

} // namespace tf
