/*
 * Passes changed rows to a handler until its token is cancelled.
 */
#include "platform/sql/Observation.h"

namespace tf::sql {

namespace detail {

bool ObserverEntry::call(const ChangedRows& rows)
{
    std::lock_guard guard(lock_);
    if (!active_)
        return false;
    // Runs with the lock held; the mutex is recursive, so a handler that cancels itself does not
    // deadlock.
    handler_(rows);
    return true;
}

void ObserverEntry::cancel()
{
    std::lock_guard guard(lock_);
    active_ = false;
}

bool ObserverEntry::isActive()
{
    std::lock_guard guard(lock_);
    return active_;
}

} // namespace detail

Observation& Observation::operator=(Observation&& other) noexcept
{
    if (this != &other) {
        // The old entry could otherwise stay active after losing its token.
        cancel();
        entry_ = std::move(other.entry_);
    }
    return *this;
}

Observation::~Observation()
{
    cancel();
}

void Observation::cancel()
{
    if (entry_)
        entry_->cancel();
}

bool Observation::isActive() const
{
    return entry_ && entry_->isActive();
}

} // namespace tf::sql
