#pragma once

#include "core/model/records/ChecklistItem.h"
#include "core/model/records/FieldList.h"
#include "core/model/records/TaskChildRecord.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tf {

struct Limits;

// A note of a to-do: the saved document and what readers need without opening it.
struct NoteRecord : TaskChildRecord<NoteRecord> {
    static constexpr EntityType entityType = EntityType::note;

    QByteArray body;
    QString plainText;
    std::vector<ChecklistItem> checklist;
    std::int64_t checklistTotal = 0;
    std::int64_t checklistDone = 0;
    std::optional<QString> createdByID;

    NoteRecord() = default;

    // Throws "That note is too long" when the saved document is over the limit.
    void ensureWithinLimit(const Limits& limits) const;

    static constexpr auto fields()
    {
        using R = NoteRecord;
        return joinFields(headFields(), FieldList{
            Field{"body", &R::body, Editable},
            Field{"plain_text", &R::plainText, Editable},
            Field{"checklist", &R::checklist, Editable},
            Field{"checklist_total", &R::checklistTotal, Editable},
            Field{"checklist_done", &R::checklistDone, Editable},
            Field{"created_by_id", &R::createdByID},
        });
    }

    bool operator==(const NoteRecord&) const = default;
};

} // namespace tf
