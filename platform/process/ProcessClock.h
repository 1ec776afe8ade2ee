#pragma once

#include <QtGlobal>

namespace tf::ProcessClock {

// Milliseconds since this program's own code first ran: its static set-up,
// once the loader has placed its libraries, before main. A start as a
// person waits for it, up to a first drawn window, is timed from here.
qint64 msecsSinceStart();

} // namespace tf::ProcessClock
