/*
 * Puts a row back under its id at a revision the caller gives: it inserts the row, marks the id
 * restored, deletes its tombstone and records the row as the after state of its touch.
 */
#include "server/model/Change.h"

#include "platform/sql/Handle.h"
#include "server/model/IdRegistry.h"

namespace tf::server {

StoredRow Change::restore(const RecordKind& kind, const QString& id, const JSONValue::Object& fields, std::int64_t revision)
{
    StoredRow row;
    row.kind = &kind;
    row.id = id;
    row.revision = revision;
    row.contentRevision = revision;
    for (const FieldSpec& spec : kind.fields) {
        auto it = fields.find(spec.name);
        // A field missing from the input is stored as null, so each field of the kind has an
        // entry.
        row.fields.emplace(spec.name, it == fields.end() ? JSONValue() : it->second);
    }
    pinContainers(row);
    store_.insert(row);
    IdRegistry::markRestored(h_, id, revision);
    h_.execute(QStringLiteral("DELETE FROM tombstones WHERE id = ?"), {id});
    Touch& t = touch(kind, id, std::nullopt);
    t.after = row;
    return row;
}

} // namespace tf::server
