/*
 * A coroutine that sleeps for what is left of the limit, looks again, and ends after expiring once
 * or when the owner or the clock is gone.
 */
#include "server/http/IdleWatch.h"

#include "platform/clock/Clock.h"

namespace tf::server::IdleWatch {

namespace {

// Parameters by value: the task outlives the caller's frame. The clock
// outlives every connection.
QCoro::Task<void> run(QPointer<QObject> owner, Clock* clock, std::chrono::milliseconds limit,
    std::function<QDateTime()> lastProgress, std::function<void()> expire)
{
    try {
        auto wait = limit;
        for (;;) {
            co_await clock->sleep(wait);
            // The owner may have gone during the sleep, so this comes before either callback runs.
            if (!owner)
                co_return;
            const auto quiet = std::chrono::milliseconds(lastProgress().msecsTo(clock->now()));
            if (quiet >= limit) {
                expire();
                co_return;
            }
            // With a limit of 60 s and progress 20 s ago, it sleeps 40 s more.
            wait = limit - quiet;
        }
    } catch (const ClockStopped&) {
    }
}

} // namespace

void start(QPointer<QObject> owner, Clock& clock, std::chrono::milliseconds limit,
    std::function<QDateTime()> lastProgress, std::function<void()> expire)
{
    run(std::move(owner), &clock, limit, std::move(lastProgress), std::move(expire));
}

} // namespace tf::server::IdleWatch
