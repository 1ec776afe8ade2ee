#pragma once

#include <QString>

namespace tf::server {

class Change;

// List memberships the server makes for someone other than the caller: at
// the member's next sidebar key, without the invite right.
namespace ListMembers {

void add(Change& change, const QString& listId, const QString& userId, const QString& role, const QString& status,
    const QString& invitedBy);

} // namespace ListMembers

} // namespace tf::server
