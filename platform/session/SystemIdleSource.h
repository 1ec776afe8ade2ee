#pragma once

#include "platform/session/IdleSource.h"

#include <memory>

namespace tf {

class Clock;

// The best this desktop offers: the X server's count when a display with the
// screen-saver extension answers, else the session bus's idle time, else the
// program's own last input.
std::unique_ptr<IdleSource> systemIdleSource(const Clock& clock);

} // namespace tf
