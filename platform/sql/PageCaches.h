#pragma once

namespace tf::sql {

// Process-wide, and only before SQLite starts (the first database opened
// starts it): page caches take their pages one at a time instead of
// beginning with a bulk block of twenty. Such a block is freed at the end of
// each statement and faulted in anew by the next one, which costs a busy
// writer of small statements more than the statement itself; a reader
// building many rows at once is slower with it, so only the server asks.
// False when SQLite had already started and the default stays.
bool takePagesOneAtATime();

} // namespace tf::sql
