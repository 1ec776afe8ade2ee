#pragma once

#include "platform/clock/Clock.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

namespace tf::kit::Motion {

// Eases 0…1 in and out (the curve of the kit's fades).
double easeInOut(double t);
// Eases 0…1 out.
double easeOut(double t);

// Calls `step` with the eased progress about every 16 ms of `clock`'s time
// and last with 1; a zero duration calls it once with 1 before returning.
// Stops early, without the last step, once `alive` answers false (the
// widget is gone, or a newer motion took over). Time comes from the clock,
// so tests run fades without waiting.
QCoro::Task<void> run(Clock& clock, std::chrono::milliseconds duration, std::function<double(double)> curve,
                      std::function<bool()> alive, std::function<void(double)> step);

} // namespace tf::kit::Motion
