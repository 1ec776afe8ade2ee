#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <memory>

namespace tf {
class SyncEngine;
}

namespace tf::app {

// What accepting a folder's invitation came to: what failed, or null.
struct FolderInviteAccept {
    std::exception_ptr failure;
};

// Accepts a shared folder's invitation, then syncs with a walk so that its
// lists arrive. Holds only the engine, so the window that asked may close
// meanwhile.
QCoro::Task<FolderInviteAccept> acceptFolderInvite(std::shared_ptr<SyncEngine> engine, QString membershipID);

} // namespace tf::app
