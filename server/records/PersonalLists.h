#pragma once

#include "core/model/values/JSONValue.h"
#include "server/store/StoredRow.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace tf::sql {
class Handle;
}

namespace tf::server {

class Change;
class RecordPush;

// Personal lists the server makes itself (copies, imports, restores): each with the
// maker's accepted owner membership at a server-made sidebar key.
namespace PersonalLists {

// Lists the user holds through accepted list memberships.
std::int64_t acceptedCount(sql::Handle& h, const QString& userId);

// Refuses with "full" unless `adding` more lists stay within the limit.
void requireRoomFor(sql::Handle& h, const QString& userId, std::int64_t adding);
void requireRoomFor(RecordPush& push, std::int64_t adding);

// The user's accepted owner membership of `listId`, in the change.
void addOwner(Change& change, const QString& userId, const QString& listId, const QString& sidebarKey,
    const QDateTime& now);

// The list at `position` and its owner membership, both in the change.
StoredRow make(RecordPush& push, const QString& listId, const QString& title, const QString& position);

} // namespace PersonalLists

} // namespace tf::server
