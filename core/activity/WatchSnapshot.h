#pragma once

#include "core/activity/IDOrder.h"
#include "core/model/records/CommentRecord.h"
#include "core/model/records/TaskRecord.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace tf {

class Store;

// The watched state of the account at one moment: every to-do and comment
// of the local database and the signed-in user's pending invitations.
struct WatchSnapshot {
    // A pending invitation of the user to a list or a shared folder.
    struct Invitation {
        // The pending list or folder membership.
        QString id;
        QString targetID;
        bool isFolder = false;
        QString title;
        std::optional<QString> invitedByID;

        bool operator==(const Invitation&) const = default;
    };

    std::map<QString, TaskRecord, IDOrder> tasks;
    std::map<QString, CommentRecord, IDOrder> comments;
    std::map<QString, Invitation, IDOrder> invitations;

    WatchSnapshot() = default;
    // Keyed by id; of two elements with one id the later wins.
    WatchSnapshot(const std::vector<TaskRecord>& tasks, const std::vector<CommentRecord>& comments,
        const std::vector<Invitation>& invitations);

    bool operator==(const WatchSnapshot&) const = default;
};

namespace activity {

// Four separate reads (the user id, the invitations, the to-dos, the
// comments), so a commit in between can be half seen. A pending membership
// whose list or folder is not stored is left out. Throws the database's
// error; no snapshot is made then.
WatchSnapshot watchSnapshot(const Store& store);

} // namespace activity
} // namespace tf
