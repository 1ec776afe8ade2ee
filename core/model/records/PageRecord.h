#pragma once

#include "core/model/records/FieldList.h"
#include "core/model/records/TaskChildRecord.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace tf {

struct Limits;

// A to-do's page: the saved document and its plain text.
struct PageRecord : TaskChildRecord<PageRecord> {
    static constexpr EntityType entityType = EntityType::page;

    QByteArray body;
    QString plainText;
    std::optional<QString> createdByID;

    PageRecord() = default;
    PageRecord(QString id, std::int64_t revision, QString taskID, QString listID, QByteArray body, QString plainText,
        std::optional<QString> createdByID);

    // Throws "That page is too long" when the saved document is over the limit.
    void ensureWithinLimit(const Limits& limits) const;

    static constexpr auto fields()
    {
        using R = PageRecord;
        return joinFields(headFields(), FieldList{
            Field{"body", &R::body, Editable},
            Field{"plain_text", &R::plainText, Editable},
            Field{"created_by_id", &R::createdByID},
        });
    }

    bool operator==(const PageRecord&) const = default;
};

} // namespace tf
