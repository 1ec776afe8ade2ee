#pragma once

#include "platform/sql/Migrator.h"

namespace tf::sql {
class Database;
}

namespace tf::server {

// The tables of server.sqlite: one per record kind, plus the id registry,
// tombstones, devices, codes and push devices.
namespace ServerSchema {

// Every step, in order.
sql::Migrator migrator();
// Applies every step not yet applied. Throws on failure.
void migrate(sql::Database& db);

} // namespace ServerSchema

} // namespace tf::server
