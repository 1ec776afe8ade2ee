#include "server/http/FairTurns.h"

#include <QMetaObject>

namespace tf::server {

void FairTurns::run(const QString& key, std::function<void()> job)
{
    add(key, std::move(job), false);
}

void FairTurns::runNext(const QString& key, std::function<void()> job)
{
    add(key, std::move(job), true);
}

void FairTurns::add(const QString& key, std::function<void()> job, bool first)
{
    auto& queue = jobs_[key];
    if (queue.empty())
        order_.push_back(key);
    if (first)
        queue.push_front(std::move(job));
    else
        queue.push_back(std::move(job));
    if (!scheduled_) {
        scheduled_ = true;
        QMetaObject::invokeMethod(this, &FairTurns::pass, Qt::QueuedConnection);
    }
}

void FairTurns::pass()
{
    scheduled_ = false;
    // Keys that come during the pass wait for the next one.
    for (std::size_t n = order_.size(); n > 0; --n) {
        const QString key = order_.front();
        order_.pop_front();
        auto it = jobs_.find(key);
        std::function<void()> job = std::move(it->front());
        it->pop_front();
        if (it->empty())
            jobs_.erase(it);
        else
            order_.push_back(key);
        job();
    }
    if (!order_.empty() && !scheduled_) {
        scheduled_ = true;
        QMetaObject::invokeMethod(this, &FairTurns::pass, Qt::QueuedConnection);
    }
}

} // namespace tf::server
