#include "kit/desktop/Motion.h"

#include <algorithm>
#include <cmath>

namespace tf::kit::Motion {

double easeInOut(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}

double easeOut(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return 1 - (1 - t) * (1 - t);
}

QCoro::Task<void> run(Clock& clock, std::chrono::milliseconds duration, std::function<double(double)> curve,
                      std::function<bool()> alive, std::function<void(double)> step)
{
    using namespace std::chrono;
    constexpr milliseconds frame{16};
    if (duration <= milliseconds::zero()) {
        if (alive()) {
            step(1.0);
        }
        co_return;
    }
    const QDateTime start = clock.now();
    milliseconds elapsed{0};
    try {
        while (true) {
            // The last frame is cut short so that the motion ends on time.
            co_await clock.sleep(std::min(frame, duration - elapsed));
            if (!alive()) {
                co_return;
            }
            elapsed = std::min(milliseconds(start.msecsTo(clock.now())), duration);
            const double t = static_cast<double>(elapsed.count()) / static_cast<double>(duration.count());
            step(curve(t));
            if (t >= 1.0) {
                co_return;
            }
        }
    } catch (const ClockStopped&) {
        // The clock is going away with its owner: nothing left to move.
    }
}

} // namespace tf::kit::Motion
