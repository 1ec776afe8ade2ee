/*
 * Configures SQLite with no page buffer and zero pages preallocated.
 */
#include "platform/sql/PageCaches.h"

#include <sqlite3.h>

namespace tf::sql {

bool takePagesOneAtATime()
{
    return sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0) == SQLITE_OK;
}

} // namespace tf::sql
