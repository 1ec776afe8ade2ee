#pragma once

#include "core/model/values/JSONValue.h"
#include "server/store/StoredRow.h"

#include <QString>

#include <cstdint>

namespace tf::server {

class Change;
class RecordPush;

// Personal lists the server makes itself (copies, imports): each with the
// maker's accepted owner membership at a server-made sidebar key.
namespace PersonalLists {

// Lists the user holds through accepted list memberships.
std::int64_t acceptedCount(RecordPush& push);

// Refuses with "full" unless `adding` more lists stay within the limit.
void requireRoomFor(RecordPush& push, std::int64_t adding);

// The list at `position` and its owner membership, both in the change.
StoredRow make(RecordPush& push, const QString& listId, const QString& title, const QString& position);

} // namespace PersonalLists

} // namespace tf::server
