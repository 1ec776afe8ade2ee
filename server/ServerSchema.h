#pragma once

#include "platform/sql/Migrator.h"

namespace tf::sql {
class Database;
}

namespace tf::server {

// The steps that make server.sqlite, in the order they shipped. Each part
// creates its own tables; a step is made of the parts' tables it added, so
// that a data folder of any older version comes out alike.
namespace ServerSchema {

// Every step, in order.
sql::Migrator migrator();
// Applies every step not yet applied. Throws on failure.
void migrate(sql::Database& db);

} // namespace ServerSchema

} // namespace tf::server
