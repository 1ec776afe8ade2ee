/*
 * Turns the rows one commit changed into a StoreChange on the writing thread, parks it under the
 * lock and posts a call of deliver() to the feed's own thread. Each deliver() takes the oldest
 * parked change and hands it to the subscribers, so changes are told in the order they were
 * parked.
 */
#include "core/store/StoreChangeFeed.h"

#include <QHash>
#include <QMetaObject>

namespace tf {

namespace {

const QHash<QString, EntityType::Case>& recordTables()
{
    static const QHash<QString, EntityType::Case> tables = [] {
        QHash<QString, EntityType::Case> out;
        for (const EntityType type : EntityType::allCases())
            out.insert(type.table(), type);
        return out;
    }();
    return tables;
}

} // namespace

void StoreChangeFeed::committed(const sql::ChangedRows& rows, StoreChange::Source source)
{
    if (!subscribers_)
        return;
    StoreChange change;
    change.source = source;
    for (auto it = rows.firstColumns.cbegin(); it != rows.firstColumns.cend(); ++it) {
        const auto type = recordTables().constFind(it.key());
        // A table of no synced type is passed over. An empty id set must not make an entry, or the
        // emptiness check below would let it through.
        if (type != recordTables().cend() && !it.value().isEmpty())
            change.ids[*type].unite(it.value());
    }
    if (change.ids.empty())
        return;
    {
        std::lock_guard guard(lock_);
        waiting_.push_back(std::move(change));
    }
    // Queued even on the feed's own thread: the write has not returned yet.
    QMetaObject::invokeMethod(this, [this] { deliver(); }, Qt::QueuedConnection);
}

void StoreChangeFeed::deliver()
{
    std::vector<StoreChange> changes;
    {
        std::lock_guard guard(lock_);
        if (waiting_.empty())
            return;
        changes.push_back(std::move(waiting_.front()));
        waiting_.erase(waiting_.begin());
    }
    // Called with the lock released: a handler that writes to the store comes back into
    // committed(), which takes the same non-recursive lock.
    for (const StoreChange& change : changes)
        subscribers_(change);
}

} // namespace tf
