#pragma once

#include "core/model/values/JSONValue.h"
#include "server/store/RecordKind.h"

#include <QString>

#include <optional>
#include <vector>

namespace tf::sql {
class Handle;
}

namespace tf::server {

class Change;
class RecordStore;

// The last JSON of deleted rows, grouped by the change that deleted them.
namespace Tombstones {

void createTables(sql::Handle& h);

struct Tombstone {
    QString id;
    const RecordKind* kind = nullptr;
    JSONValue::Object fields;
    QString groupId;

    QString text(const char* key) const;
};

std::optional<Tombstone> find(sql::Handle& h, const QString& id);
// The rows deleted with `t`, `t` included.
std::vector<Tombstone> group(sql::Handle& h, const Tombstone& t);

// Brings `primary` back with its deletion group, each row at its last
// revision + 1: lists first, then to-dos, so that rows find what they hang
// on; a row of the group whose list or to-do is not there stays deleted.
// False when the primary itself had nothing to hang on: the caller fails
// the request, and its transaction writes nothing.
bool restoreGroup(sql::Handle& h, Change& change, const Tombstone& primary);

} // namespace Tombstones

} // namespace tf::server
