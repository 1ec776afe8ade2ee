#pragma once

#include "server/model/AccessData.h"
#include "server/store/StoredRow.h"

#include <QString>

#include <optional>
#include <set>

namespace tf::sql {
class Handle;
}

namespace tf::server {

using UserSet = std::set<QString>;

// Who sees what, and the role a user holds on a list. Lists inside a shared
// folder are reached through folder memberships only; only accepted
// memberships hold rights, and pending members see lists and memberships
// but no content.
namespace Access {

// Accepted read access (the audience of list content).
UserSet readersOfList(AccessData& data, const QString& listId);
// Anyone with a membership of the list or of its folder, any status.
UserSet viewersOfList(AccessData& data, const QString& listId);
UserSet viewersOfFolder(AccessData& data, const QString& folderId);
// Users who see a user row: the user, their agents or agent's owner, and
// everyone sharing a list or folder with them at any status.
UserSet viewersOfUser(sql::Handle& h, const QString& userId);

// Everyone who sees `row` in the state `data` describes.
UserSet viewersOf(AccessData& data, sql::Handle& h, const StoredRow& row);

// Whether one user is among the above, without gathering the rest: the
// check of every request on a shared list.
bool readsList(AccessData& data, const QString& listId, const QString& userId);
bool viewsList(AccessData& data, const QString& listId, const QString& userId);
bool viewsFolder(AccessData& data, const QString& folderId, const QString& userId);
bool sees(AccessData& data, sql::Handle& h, const StoredRow& row, const QString& userId);

// The accepted membership that gives `userId` its role on a list (its
// folder membership inside a folder), if any.
std::optional<Member> roleOnList(AccessData& data, const QString& userId, const QString& listId);
std::optional<Member> roleOnFolder(AccessData& data, const QString& userId, const QString& folderId);

bool can(AccessData& data, const QString& userId, const QString& listId, Role::Action action);

} // namespace Access

} // namespace tf::server
