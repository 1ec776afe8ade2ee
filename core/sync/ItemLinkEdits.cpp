/*
 * Makes and removes links between items. A new link is checked against the store first, and then
 * its row and queue entry go in a single write, so a refusal leaves nothing half done.
 */
#include "core/sync/ItemLinkEdits.h"

#include "core/model/values/EngineError.h"
#include "core/present/ItemLinkStore.h"
#include "core/store/Store.h"

#include <QCoreApplication>

#include <algorithm>

namespace tf {

std::optional<ItemLinkRecord> ItemLinkEdits::linkItems(const QString& fromID, const QString& toID)
{
    // Comes before the lookups, so an unknown id given twice is reported as a link to itself and
    // not as not found.
    if (fromID == toID)
        throw EngineError::invalid(QCoreApplication::translate("SyncEngine", "An item can't be linked to itself"));
    const TaskRecord from = context_.existing<TaskRecord>(fromID);
    const TaskRecord to = context_.existing<TaskRecord>(toID);
    Store& store = *context_.store;
    if (from.listID != to.listID) {
        // A user with no lists is refused too, since none_of holds for an empty range.
        const std::vector<ListRecord> visible = store.lists();
        if (std::ranges::none_of(visible, [&](const ListRecord& list) { return list.id == to.listID; }))
            throw EngineError::invalid(
                QCoreApplication::translate("SyncEngine", "You can only link to items in lists you can see"));
    }
    const std::vector<present::LinkedItem> linked = present::linkedItems(store, fromID);
    if (std::ranges::any_of(linked, [&](const present::LinkedItem& each) { return each.item.id == toID; }))
        return std::nullopt;
    const ItemLinkRecord link(context_.newID(), 0, fromID, toID, from.listID, to.listID, context_.userID);
    // queueCreate is given the limits, so a full first item is refused inside the write.
    store.write([&](sql::Handle& h) { Store::queueCreate(link, context_.limits, h); });
    return link;
}

void ItemLinkEdits::unlink(const QString& linkID)
{
    context_.store->write([&](sql::Handle& h) { Store::queueDelete<ItemLinkRecord>(linkID, h); });
}

} // namespace tf
