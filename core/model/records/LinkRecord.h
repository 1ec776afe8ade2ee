#pragma once

#include "core/model/records/FieldList.h"
#include "core/model/records/TaskChildRecord.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tf {

// An address attached to a to-do, with what is known of the page it leads to.
struct LinkRecord : TaskChildRecord<LinkRecord> {
    static constexpr EntityType entityType = EntityType::link;

    QString url;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> imageURL;
    std::optional<QString> siteName;
    std::optional<QString> snapshotFileID;
    QString position;
    std::optional<QString> createdByID;

    LinkRecord() = default;
    LinkRecord(QString id, std::int64_t revision, QString taskID, QString listID, QString url,
        std::optional<QString> title, std::optional<QString> description, std::optional<QString> imageURL,
        std::optional<QString> siteName, std::optional<QString> snapshotFileID, QString position,
        std::optional<QString> createdByID);

    // Whether a text may be stored as a link's address.
    static bool isAddress(const QString& text);
    // The address without scheme, "www." and trailing slashes, for display.
    static QString shortAddress(const QString& address);
    // The mail-message address for a message id.
    static QString mailURL(const QString& messageID);

    // A link to a mail message.
    bool isEmail() const;
    bool isWeb() const;
    // The text shown for the link: its title, or else a form of its address.
    QString label() const;
    // The system symbol drawn beside the link.
    QString symbol() const;

    static constexpr auto fields()
    {
        using R = LinkRecord;
        return joinFields(headFields(), FieldList{
            Field{"url", &R::url, Editable},
            Field{"title", &R::title, Editable},
            Field{"description", &R::description, Editable},
            Field{"image_url", &R::imageURL, Editable},
            Field{"site_name", &R::siteName, Editable},
            Field{"snapshot_file_id", &R::snapshotFileID, Editable},
            Field{"position", &R::position, Editable},
            Field{"created_by_id", &R::createdByID},
        });
    }

    bool operator==(const LinkRecord&) const = default;
};

} // namespace tf
