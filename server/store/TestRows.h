#pragma once

// Rows of any kind as the store's tests write them: every field of the
// kind present, null unless given.

#include "server/store/RecordKind.h"
#include "server/store/StoredRow.h"

namespace tf::server::testing {

inline StoredRow storedRow(const RecordKind& kind, const QString& id, std::int64_t revision, JSONValue::Object fields)
{
    StoredRow out;
    out.kind = &kind;
    out.id = id;
    out.revision = revision;
    out.contentRevision = revision;
    for (const FieldSpec& f : kind.fields) {
        const auto given = fields.find(f.name);
        out.fields.emplace(f.name, given == fields.end() ? JSONValue() : given->second);
    }
    return out;
}

inline StoredRow listRow(const QString& id)
{
    return storedRow(RecordKinds::list(), id, 1,
        {{QStringLiteral("title"), QStringLiteral("Home")}, {QStringLiteral("position"), QStringLiteral("a0")},
            {QStringLiteral("is_inbox"), false}});
}

} // namespace tf::server::testing
