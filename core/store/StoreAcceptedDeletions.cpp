/*
 * Keeps a numbered log of accepted deletions, one row per entity type and id, and answers which
 * revision an entity was deleted at. Every method runs on the caller's handle, so numbering,
 * insert and trim share whatever transaction the caller holds.
 */
#include "core/store/Store.h"

namespace tf {

void Store::noteAcceptedDeletion(const QString& type, const QString& id, std::int64_t revision, std::int64_t keep,
                                 sql::Handle& h)
{
    const std::int64_t seq = lastAcceptedDeletion(h) + 1;
    // An entity noted twice takes a new number, so it outlives older rows in the trim.
    h.execute(QStringLiteral("INSERT INTO accepted_deletions (entity_type, entity_id, revision, seq) VALUES (?, ?, ?, ?) "
                             "ON CONFLICT (entity_type, entity_id) DO UPDATE SET revision = excluded.revision, "
                             "seq = excluded.seq"),
              {type, id, revision, seq});
    // With keep 100 and seq 101, rows numbered 1 or lower go and 2 to 101 stay.
    h.execute(QStringLiteral("DELETE FROM accepted_deletions WHERE seq <= ?"), {seq - keep});
}

std::optional<std::int64_t> Store::acceptedDeletion(const QString& type, const QString& id, sql::Handle& h)
{
    const std::optional<sql::Value> value = h.scalar(
        QStringLiteral("SELECT revision FROM accepted_deletions WHERE entity_type = ? AND entity_id = ?"), {type, id});
    const std::int64_t* revision = value ? value->integer() : nullptr;
    return revision ? std::optional(*revision) : std::nullopt;
}

std::int64_t Store::lastAcceptedDeletion(sql::Handle& h)
{
    const std::optional<sql::Value> value = h.scalar(QStringLiteral("SELECT MAX(seq) FROM accepted_deletions"));
    const std::int64_t* seq = value ? value->integer() : nullptr;
    // MAX over an empty table is NULL, which becomes 0, so numbering starts at 1.
    return seq ? *seq : 0;
}

void Store::confirmAcceptedDeletions(std::int64_t upTo, sql::Handle& h)
{
    h.execute(QStringLiteral("DELETE FROM accepted_deletions WHERE seq <= ?"), {upTo});
}

} // namespace tf
