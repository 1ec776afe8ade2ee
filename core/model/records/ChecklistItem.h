#pragma once

#include "core/model/records/FieldList.h"
#include "core/model/records/RecordCoding.h"

#include <QString>

namespace tf {

// One checklist line of a note: the text after the box, and whether it is ticked.
struct ChecklistItem {
    QString text;
    bool checked = false;

    ChecklistItem() = default;
    ChecklistItem(QString text_, bool checked_) : text(std::move(text_)), checked(checked_) {}

    static constexpr auto fields()
    {
        using R = ChecklistItem;
        return FieldList{
            Field{"text", &R::text},
            Field{"checked", &R::checked},
        };
    }

    bool operator==(const ChecklistItem&) const = default;
};

} // namespace tf
