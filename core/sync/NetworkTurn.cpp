#include "core/sync/NetworkTurn.h"

namespace tf {

bool NetworkTurn::passToNextWaiter()
{
    if (waiters_.empty())
        return false;
    OneShot<std::monostate> next = waiters_.front();
    waiters_.pop_front();
    // busy_ stays true: the waiter holds the turn from here on.
    next.resolve(std::monostate{});
    return true;
}

void NetworkTurn::close()
{
    closed_ = true;
    releaser_ = nullptr;
    std::deque<OneShot<std::monostate>> waiters = std::exchange(waiters_, {});
    for (OneShot<std::monostate>& waiter : waiters)
        waiter.fail(std::make_exception_ptr(EngineStopped()));
}

QCoro::Task<void> NetworkTurn::take()
{
    if (closed_)
        throw EngineStopped();
    if (!busy_) {
        busy_ = true;
        co_return;
    }
    OneShot<std::monostate> slot;
    waiters_.push_back(slot);
    co_await slot;
}

void NetworkTurn::release()
{
    if (releaser_) {
        // Copied: the releaser may close the turn while it runs.
        const std::function<void()> releaser = releaser_;
        releaser();
        return;
    }
    if (!passToNextWaiter())
        setFree();
}

} // namespace tf
