/*
 * Carries out the drop of a list in the sidebar: a move on the server and a sync round if the
 * shared folder changes, then filing by private folder, then the place in the order.
 */
#include "core/sync/SyncEngine.h"

#include "core/store/Store.h"

namespace tf {

QCoro::Task<void> SyncEngine::dropList(QString listID, SidebarHome target, Placement placement)
{
    // Held across the move: the sidebar is written after it.
    const std::shared_ptr<SyncEngine> self = shared_from_this();
    const SidebarHome present = sidebar_.home(listID);
    if (present.sharedFolderID() != target.sharedFolderID()) {
        // A refused move or a failed round throws from here, so the list is neither filed nor
        // placed.
        QCoro::Task<void> move = moveList(listID, target.sharedFolderID());
        co_await std::move(move);
        QCoro::Task<void> round = sync(true);
        co_await std::move(round);
    }
    if (target.kind != SidebarHome::Kind::sharedFolder) {
        const std::optional<MembershipRecord> own =
            store_->read([&](sql::Handle& h) { return Store::ownListMembership(listID, userID_, h); });
        const std::optional<QString> filedIn = own ? own->privateFolderID : std::nullopt;
        if (!own || filedIn != target.privateFolderID())
            memberships_.placeList(listID, target.privateFolderID());
    }
    sidebar_.moveInSidebar(SidebarEdits::SidebarItemRef::list(listID), placement);
}

} // namespace tf
