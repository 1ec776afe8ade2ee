/*
 * Runs the frame loop as a coroutine that sleeps on the context's clock, looks for a stop and then
 * reads the time. Reduced motion is asked for again at each frame, so a change takes effect in the
 * middle of a play.
 */
#include "app/views/marks/PlayActionMotion.h"

#include <QtGlobal>

#include <chrono>
#include <exception>

namespace tf::app {

QCoro::Task<void> playActionMotion(MotionContext motion, QDateTime since,
                                   std::function<void(const ActionMotion&)> step, std::stop_token stop)
{
    using namespace std::chrono_literals;
    constexpr auto frame = 16ms;
    const auto settledAfter = std::chrono::milliseconds(qint64(ActionMotion::duration * 1000));
    if (stop.stop_requested()) {
        co_return;
    }
    Clock& clock = *motion.clock;
    try {
        while (true) {
            co_await clock.sleep(frame);
            if (stop.stop_requested()) {
                co_return;
            }
            const QDateTime now = clock.now();
            if (motion.reduceMotion() || since.msecsTo(now) >= settledAfter.count()) {
                step(ActionMotion::settled);
                co_return;
            }
            step(ActionMotion(since, now));
            // `step` may itself request the stop, and checking here ends the loop without one more
            // sleep.
            if (stop.stop_requested()) {
                co_return;
            }
        }
    } catch (const ClockStopped&) {
        // The clock goes away with its owner: nothing is left to move.
    } catch (const std::exception& error) {
        qWarning("action motion failed: %s", error.what());
    }
}

} // namespace tf::app
