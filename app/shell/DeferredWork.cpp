/*
 * Counts interface work under way and signals when the count gets to zero. run() raises the count,
 * then a coroutine sleeps on the clock, performs the item and calls finish(); other work calls
 * begin() and finish() itself, in pairs.
 */
#include "app/shell/DeferredWork.h"

#include <QPointer>

#include <cmath>

namespace tf::app {

DeferredWork::DeferredWork(Clock& clock, QObject* parent) : QObject(parent), clock_(clock) {}

DeferredWork& DeferredWork::shared()
{
    static DeferredWork* work = new DeferredWork(Clock::system());
    return *work;
}

DeferredWork& DeferredWork::unsaved()
{
    static DeferredWork* work = new DeferredWork(Clock::system());
    return *work;
}

void DeferredWork::begin()
{
    ++pending_;
}

void DeferredWork::finish()
{
    if (pending_ > 1) {
        --pending_;
        return;
    }
    pending_ = 0;
    emit deferredDidFinish();
}

void DeferredWork::run(std::shared_ptr<DeferredItem> item, double seconds)
{
    begin();
    // A negative delay counts as 0; 0.2 seconds become 200 milliseconds.
    const auto delay = Clock::Duration(std::llround(std::max(0.0, seconds) * 1000));
    runLater(std::move(item), delay);
}

QCoro::Task<void> DeferredWork::runLater(std::shared_ptr<DeferredItem> item, Clock::Duration delay)
{
    // The counter may be destroyed during the sleep or by the item itself, so it is checked again
    // after each.
    QPointer<DeferredWork> self(this);
    Clock& clock = clock_;
    try {
        co_await clock.sleep(delay);
    } catch (const ClockStopped&) {
        co_return;
    }
    if (!self) {
        co_return;
    }
    // An item that throws a standard exception must still reach finish(), or the count would stay
    // raised.
    try {
        item->perform();
    } catch (const std::exception& error) {
        qWarning("deferred work failed: %s", error.what());
    }
    if (self) {
        self->finish();
    }
}

int pendingDeferredWork()
{
    return DeferredWork::shared().pending();
}

void runDeferred(std::shared_ptr<DeferredItem> item, double after)
{
    DeferredWork::shared().run(std::move(item), after);
}

} // namespace tf::app
