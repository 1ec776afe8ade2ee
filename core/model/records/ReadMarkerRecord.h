/*
 * Holds a reading position and the table that codes it to JSON. Only read_through_id is editable,
 * so in a merge a locally moved position replaces the server's one, with no comparison of which is
 * further on, and the user and to-do stay as the server has them.
 */
#pragma once

#include "core/model/records/FieldList.h"
#include "core/model/records/SyncRecord.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tf {

// How far one person has read the comments of one to-do: a time-ordered id.
struct ReadMarkerRecord : SyncRecord<ReadMarkerRecord> {
    static constexpr EntityType entityType = EntityType::readMarker;

    QString id;
    std::int64_t revision = 0;
    QString userID;
    QString taskID;
    QString readThroughID;

    ReadMarkerRecord() = default;

    static constexpr auto fields()
    {
        using R = ReadMarkerRecord;
        return FieldList{
            Field{"id", &R::id},
            Field{"revision", &R::revision},
            Field{"user_id", &R::userID},
            Field{"task_id", &R::taskID},
            Field{"read_through_id", &R::readThroughID, Editable},
        };
    }

    bool operator==(const ReadMarkerRecord&) const = default;
};

} // namespace tf
