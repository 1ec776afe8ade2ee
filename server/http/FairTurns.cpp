/*
 * Queues jobs by key and runs them from the event loop, one per key in each pass. add() files a
 * job and posts pass() unless one is already posted. pass() takes keys from the front of order_
 * and puts back those with jobs left.
 */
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
    // The running key takes its place again once its job is done.
    if (key == running_)
        nextGiven_ = nextGiven_ || first;
    else if (queue.empty())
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
    // With bo in order_ and ann in again_, bo runs before ann's next part.
    order_.insert(order_.end(), again_.begin(), again_.end());
    again_.clear();
    // Keys that come during the pass wait for the next one.
    for (std::size_t n = order_.size(); n > 0; --n) {
        const QString key = order_.front();
        order_.pop_front();
        std::function<void()> job = std::move(jobs_[key].front());
        // Popped before the job runs, since runNext() may put another in front.
        jobs_[key].pop_front();
        running_ = key;
        nextGiven_ = false;
        job();
        running_.clear();
        // Looked up afresh: the job may have added keys, and inserting into a QHash can invalidate
        // iterators.
        auto it = jobs_.find(key);
        if (it->empty())
            jobs_.erase(it);
        else
            (nextGiven_ ? again_ : order_).push_back(key);
    }
    if ((!order_.empty() || !again_.empty()) && !scheduled_) {
        scheduled_ = true;
        QMetaObject::invokeMethod(this, &FairTurns::pass, Qt::QueuedConnection);
    }
}

} // namespace tf::server
