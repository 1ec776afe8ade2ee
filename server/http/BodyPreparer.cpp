/*
 * Preparation runs on pool threads while all counting stays on the object's own thread: free_ and
 * waiting_ have no lock, so prepare() and give() must be called there.
 */
#include "server/http/BodyPreparer.h"

#include <QMetaObject>

namespace tf::server {

BodyPreparer::BodyPreparer(int places, QObject* parent) : QObject(parent), free_(places)
{
    pool_.setMaxThreadCount(places);
    pool_.setObjectName(QStringLiteral("body preparer"));
}

BodyPreparer::~BodyPreparer()
{
    // Tasks post their result through `this`, so none may outlive it.
    pool_.waitForDone();
}

void BodyPreparer::prepare(std::unique_ptr<HttpBody> body, Ready ready)
{
    // Shared because the pool's std::function must be copyable, which a captured unique_ptr is
    // not.
    auto job = std::make_shared<Job>(Job{std::move(body), std::move(ready)});
    if (free_ == 0) {
        waiting_.push_back(std::move(job));
        return;
    }
    start(std::move(job));
}

void BodyPreparer::give()
{
    ++free_;
    if (!waiting_.empty()) {
        std::shared_ptr<Job> next = std::move(waiting_.front());
        waiting_.pop_front();
        start(std::move(next));
    }
}

void BodyPreparer::start(std::shared_ptr<Job> job)
{
    --free_;
    pool_.start([this, job] {
        job->body->prepare();
        QMetaObject::invokeMethod(this, [job] { job->ready(std::move(job->body)); }, Qt::QueuedConnection);
    });
}

} // namespace tf::server
