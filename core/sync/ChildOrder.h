#pragma once

// Order keys of a to-do's subtasks and links, shared by their operations.

#include "core/model/rules/Limits.h"
#include "core/store/QueueMembers.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"

#include <vector>

namespace tf::ChildOrder {

// The (id, order key) pairs of the records, in their order.
template <class R>
std::vector<SyncEngine::Sibling> siblingsOf(const std::vector<R>& records)
{
    std::vector<SyncEngine::Sibling> siblings;
    siblings.reserve(records.size());
    for (const R& record : records)
        siblings.emplace_back(record.id, record.position);
    return siblings;
}

// Moves one child among `siblings`: the renewed keys first, each in a write
// of its own, so that an interrupted move leaves valid ascending keys; then
// the moved child, always written.
template <QueueUpdatable R>
void reorder(Store& store, const Limits& limits, const QString& id, const SyncEngine::Placement& placement,
             const std::vector<SyncEngine::Sibling>& siblings)
{
    const SyncEngine::Reordering reordering = SyncEngine::reorderPositions(id, placement, siblings);
    const auto setPosition = [&](const QString& childID, const QString& key) {
        store.write([&](sql::Handle& h) {
            Store::queueUpdate<R>(childID, [&](R& child) { child.position = key; }, limits, h);
        });
    };
    for (const auto& [siblingID, key] : reordering.repairs)
        setPosition(siblingID, key);
    setPosition(id, reordering.key);
}

} // namespace tf::ChildOrder
