/*
 * Shares out the budget by counting bytes: take holds them, queues a waiter or refuses, and give
 * returns them and admits from the front of the queue. The queue keeps weak pointers, so a waiter
 * let go is skipped once it reaches the front. give must be called with the key and size that were
 * taken, or used_ and held_ drift.
 */
#include "server/http/BodyBudget.h"

namespace tf::server {

BodyBudget::Answer BodyBudget::take(const QString& key, qint64 bytes, std::function<void()> admitted,
    std::shared_ptr<Waiter>& waiter)
{
    admitWaiting();
    const bool holdsNone = !key.isEmpty() && !held_.contains(key);
    if (holdsNone && bytes <= reserve_ && used_ + bytes <= capacity_ + reserve_) {
        hold(key, bytes);
        return Answer::Taken;
    }
    if (waiting_.empty() && used_ + bytes <= capacity_) {
        hold(key, bytes);
        return Answer::Taken;
    }
    if (waitingBytes() + bytes > capacity_)
        return Answer::Refused;
    waiter = std::make_shared<Waiter>(key, bytes, std::move(admitted));
    waiting_.push_back(waiter);
    return Answer::Waiting;
}

qint64 BodyBudget::waitingBytes() const
{
    qint64 sum = 0;
    for (const auto& w : waiting_) {
        if (auto held = w.lock())
            sum += held->bytes;
    }
    return sum;
}

void BodyBudget::hold(const QString& key, qint64 bytes)
{
    used_ += bytes;
    if (!key.isEmpty())
        held_[key] += bytes;
}

void BodyBudget::give(const QString& key, qint64 bytes)
{
    used_ -= bytes;
    if (!key.isEmpty()) {
        auto it = held_.find(key);
        if (it != held_.end() && (*it -= bytes) <= 0)
            held_.erase(it);
    }
    admitWaiting();
}

void BodyBudget::admitWaiting()
{
    while (!waiting_.empty()) {
        std::shared_ptr<Waiter> next = waiting_.front().lock();
        if (next && used_ + next->bytes > capacity_)
            return;
        waiting_.pop_front();
        if (!next)
            continue;
        hold(next->key, next->bytes);
        // The waiter is already off the queue and its bytes are held, so the callback may call
        // take or give itself without being admitted twice.
        auto admitted = std::move(next->admitted);
        next->admitted = nullptr;
        admitted();
    }
}

} // namespace tf::server
