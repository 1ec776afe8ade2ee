#pragma once

#include "core/model/records/FieldList.h"
#include "core/model/records/SyncRecord.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tf {

// The top of an account's record tree: its id and the server's revision.
struct RootRecord : SyncRecord<RootRecord> {
    static constexpr EntityType entityType = EntityType::root;

    QString id;
    std::int64_t revision = 0;

    RootRecord() = default;
    RootRecord(QString id, std::int64_t revision);

    static constexpr auto fields()
    {
        using R = RootRecord;
        return FieldList{
            Field{"id", &R::id},
            Field{"revision", &R::revision},
        };
    }

    bool operator==(const RootRecord&) const = default;
};

} // namespace tf
