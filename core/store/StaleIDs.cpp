#include "core/store/StaleIDs.h"

#include "core/store/IDArray.h"
#include "core/store/Store.h"

#include <QHash>
#include <QSet>

namespace tf {

QStringList staleIDs(EntityType type, const std::map<QString, std::int64_t>& revisions, sql::Handle& h)
{
    if (revisions.empty())
        return {};
    QSet<QString> queued;
    for (const sql::Row& row :
        h.query(QStringLiteral("SELECT entity_id FROM pending WHERE entity_type = ?"), {type.rawValue()})) {
        const QString id = row.text(QStringLiteral("entity_id"));
        // Read as one change, so that a row that does not decode fails the walk.
        if (revisions.count(id) && Store::pending(type, id, h))
            queued.insert(id);
    }
    IDArray ids;
    for (const auto& [id, revision] : revisions)
        ids.add(id);
    QHash<QString, std::int64_t> stored;
    stored.reserve(static_cast<qsizetype>(revisions.size()));
    // The table name comes from the closed set of entity types, never from input.
    h.eachInPlace(QStringLiteral("SELECT id, revision FROM ") + type.table()
            + QStringLiteral(" WHERE id IN (SELECT value FROM json_each(?))"),
        {ids.value()}, [&](const sql::LiveRow& row) { stored.insert(row.text(0), row.integer(1)); });
    QStringList stale;
    for (const auto& [id, revision] : revisions) {
        const auto local = stored.constFind(id);
        if (!queued.contains(id) && (local == stored.cend() || *local != revision))
            stale.append(id);
    }
    return stale;
}

} // namespace tf
