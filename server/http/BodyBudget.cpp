#include "server/http/BodyBudget.h"

namespace tf::server {

BodyBudget::Answer BodyBudget::take(qint64 bytes, std::function<void()> admitted, std::shared_ptr<Waiter>& waiter)
{
    admitWaiting();
    if (waiting_.empty() && used_ + bytes <= capacity_) {
        used_ += bytes;
        return Answer::Taken;
    }
    if (waitingBytes() + bytes > capacity_)
        return Answer::Refused;
    waiter = std::make_shared<Waiter>(bytes, std::move(admitted));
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

void BodyBudget::give(qint64 bytes)
{
    used_ -= bytes;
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
        used_ += next->bytes;
        auto admitted = std::move(next->admitted);
        next->admitted = nullptr;
        admitted();
    }
}

} // namespace tf::server
