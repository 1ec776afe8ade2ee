#pragma once

// Order keys of a to-do's subtasks and links, shared by their operations.

#include "core/model/values/Placement.h"
#include "core/store/QueueMembers.h"
#include "core/store/Store.h"
#include "core/sync/EditContext.h"
#include "core/sync/OrderEdits.h"

#include <vector>

namespace tf::ChildOrder {

// The (id, order key) pairs of the records, in their order.
template <class R>
std::vector<OrderEdits::Sibling> siblingsOf(const std::vector<R>& records)
{
    std::vector<OrderEdits::Sibling> siblings;
    siblings.reserve(records.size());
    for (const R& record : records)
        siblings.emplace_back(record.id, record.position);
    return siblings;
}

// Moves one child among `siblings`: the renewed keys first, each in a write
// of its own, so that an interrupted move leaves valid ascending keys; then
// the moved child, always written.
template <QueueUpdatable R>
void reorder(const EditContext& context, const QString& id, const Placement& placement,
             const std::vector<OrderEdits::Sibling>& siblings)
{
    const OrderEdits::Reordering reordering = OrderEdits::reorderPositions(id, placement, siblings);
    const auto setPosition = [&](const QString& childID, const QString& key) {
        context.store->write([&](sql::Handle& h) {
            Store::queueUpdate<R>(childID, [&](R& child) { child.position = key; }, context.limits, h);
        });
    };
    for (const auto& [siblingID, key] : reordering.repairs)
        setPosition(siblingID, key);
    setPosition(id, reordering.key);
}

} // namespace tf::ChildOrder
