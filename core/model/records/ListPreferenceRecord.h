/*
 * Holds one user's sort choice for a list and the table that codes it to JSON. Of its keys only
 * the sort and the manual order may be changed locally; a merge takes the rest from the server.
 */
#pragma once

#include "core/model/records/FieldList.h"
#include "core/model/records/SyncRecord.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace tf {

// One user's order for one list: "manual" (with the to-do ids), "shared", "alpha" or "recent".
struct ListPreferenceRecord : SyncRecord<ListPreferenceRecord> {
    static constexpr EntityType entityType = EntityType::listPreference;

    QString id;
    std::int64_t revision = 0;
    QString userID;
    QString listID;
    QString sort;
    // Required even when another sort is chosen: an empty array decodes, a missing key or null
    // fails.
    QStringList manualOrder;

    ListPreferenceRecord() = default;

    static constexpr auto fields()
    {
        using R = ListPreferenceRecord;
        return FieldList{
            Field{"id", &R::id},
            Field{"revision", &R::revision},
            Field{"user_id", &R::userID},
            Field{"list_id", &R::listID},
            Field{"sort", &R::sort, Editable},
            Field{"manual_order", &R::manualOrder, Editable},
        };
    }

    bool operator==(const ListPreferenceRecord&) const = default;
};

} // namespace tf
