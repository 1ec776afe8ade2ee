#pragma once

#include <QFuture>

#include <functional>

namespace tf {

// Work run on a thread of its own, which ends with it and is joined, for
// work that leaves state its thread frees only as it ends (OpenSSL keeps
// such state for each thread that calls it). A pool's thread lingers, and
// Qt's threads cannot be joined: one still ending as the process exits
// freed that state after the library's own cleanup at exit had freed what
// it points into, and the process crashed on its way out.
//
// The threads are joined as the application ends, else as the process
// does. The future finishes as the work ends, holding what it threw.
QFuture<void> runOnJoinedThread(std::function<void()> work);

} // namespace tf
