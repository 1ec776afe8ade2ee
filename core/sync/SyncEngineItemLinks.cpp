/*
 * Links two to-dos, and removes such links, as local writes that queue the change for the server.
 * Linking checks in turn for a self-link, for both to-dos, for a visible target list and for an
 * existing link, and writes only after that; unlinking goes straight to the queued delete.
 */
#include "core/sync/SyncEngine.h"

#include "core/present/ItemLinkStore.h"
#include "core/store/Store.h"

#include <QCoreApplication>

#include <algorithm>

namespace tf {

std::optional<ItemLinkRecord> SyncEngine::linkItems(const QString& fromID, const QString& toID)
{
    if (fromID == toID)
        throw EngineError::invalid(QCoreApplication::translate("SyncEngine", "An item can't be linked to itself"));
    const TaskRecord from = tasks_.existingTask(fromID);
    const TaskRecord to = tasks_.existingTask(toID);
    if (from.listID != to.listID) {
        const std::vector<ListRecord> visible = store_->lists();
        if (std::ranges::none_of(visible, [&](const ListRecord& list) { return list.id == to.listID; }))
            throw EngineError::invalid(
                QCoreApplication::translate("SyncEngine", "You can only link to items in lists you can see"));
    }
    // If the two are already linked the caller gets nullopt and nothing is queued, so a repeated
    // call adds no second link.
    const std::vector<present::LinkedItem> linked = present::linkedItems(*store_, fromID);
    if (std::ranges::any_of(linked, [&](const present::LinkedItem& each) { return each.item.id == toID; }))
        return std::nullopt;
    const ItemLinkRecord link(newID(), 0, fromID, toID, from.listID, to.listID, userID_);
    store_->write([&](sql::Handle& h) { Store::queueCreate(link, limits_, h); });
    return link;
}

void SyncEngine::unlink(const QString& linkID)
{
    store_->write([&](sql::Handle& h) { Store::queueDelete<ItemLinkRecord>(linkID, h); });
}

} // namespace tf
