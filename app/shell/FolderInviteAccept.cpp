/*
 * Accepts an invitation and awaits a sync, handing back any exception as a value; a failure can
 * thus come from the sync, after the accepting call has returned.
 */
#include "app/shell/FolderInviteAccept.h"

#include "core/sync/SyncEngine.h"

namespace tf::app {

QCoro::Task<FolderInviteAccept> acceptFolderInvite(std::shared_ptr<SyncEngine> engine, QString membershipID)
{
    try {
        engine->memberships().acceptFolderInvite(membershipID);
        QCoro::Task<void> synced = engine->sync(true);
        co_await std::move(synced);
    } catch (...) {
        co_return FolderInviteAccept{std::current_exception()};
    }
    co_return FolderInviteAccept{};
}

} // namespace tf::app
