#pragma once

namespace tf::sql {
class Database;
}

namespace tf::server {

// The tables of server.sqlite: one per record kind, plus the id registry,
// tombstones, devices, codes and push devices.
namespace ServerSchema {

// Applies every step not yet applied. Throws on failure.
void migrate(sql::Database& db);

} // namespace ServerSchema

} // namespace tf::server
