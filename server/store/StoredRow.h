#pragma once

#include "core/model/values/JSONValue.h"
#include "server/store/RecordKind.h"

#include <QString>

#include <cstdint>

namespace tf::server {

// One stored record: its kind, id, revisions and field values (every field
// of the kind is present, null when unset).
struct StoredRow {
    const RecordKind* kind = nullptr;
    QString id;
    std::int64_t revision = 0;
    std::int64_t contentRevision = 0;
    JSONValue::Object fields;

    JSONValue value(const QString& field) const;
    QString text(const QString& field) const; // empty when null or not text

    // {"type", "id", "revision", …fields}, without server-only columns.
    JSONValue toWire() const;
    // The last form of a row that went away: revision + 1 and "gone": true.
    JSONValue toGone() const;
};

} // namespace tf::server
