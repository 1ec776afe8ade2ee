#pragma once

#include "core/model/records/EntityType.h"

#include <QStringList>

#include <cstdint>
#include <map>

namespace tf {

namespace sql {
class Handle;
} // namespace sql

// The ids among the revisions whose stored copy of the type is missing or
// holds another revision, in their order, leaving out those with a queued
// change: what a walk fetches of what the server lists. Two statements
// however many ids there are.
QStringList staleIDs(EntityType type, const std::map<QString, std::int64_t>& revisions, sql::Handle& h);

} // namespace tf
