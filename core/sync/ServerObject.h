#pragma once

#include "core/model/records/EntityType.h"
#include "core/model/values/JSONValue.h"

#include <QString>

#include <optional>

// Reading the objects the server announces: each is a JSON object naming its
// record by "type" (a wire name) and "id"; everything else is the record's.
namespace tf::ServerObject {

// The entity type of an object whose "type" is one of the wire names; none
// for anything else, a value that is not an object included.
std::optional<EntityType> type(const JSONValue& object);
// A member that is text; none when it is missing or of another kind.
std::optional<QString> text(const JSONValue& object, const QString& key);
// The same, empty when it is not text.
QString textOrEmpty(const JSONValue& object, const QString& key);
// Its "user_id" is the given user; never without a user.
bool isOwnedBy(const JSONValue& object, const QString& userID);
// The server says the record is gone: "gone" is true, or "deleted_at" is
// present and not null.
bool isRemoval(const JSONValue& object);
// The log line of an announced object:
// "live: <type> <id> <title, status, "gone" or nothing> r<revision> due <due date>",
// with "?", -9 and "nil" where the object has no such text or number.
QString logLine(const JSONValue& value);

} // namespace tf::ServerObject
