/*
 * Parks HTTP replies per sign-in until decided() answers them or their time runs out. hold() files
 * a weak reference in held_ and starts a clock coroutine that ends in timeOut(), while decided()
 * takes the whole entry out at once. The map and the timer keep weak references, so a reply whose
 * owner has let it go is skipped rather than kept alive.
 */
#include "server/handlers/AgentSignInWaits.h"

#include "core/model/values/JSONValue.h"
#include "platform/clock/Clock.h"
#include "server/http/LaterReply.h"

#include <QPointer>

#include <QCoro/QCoroTask>

namespace tf::server {

namespace {

HttpResponse statusReply(const QString& status)
{
    HttpResponse response;
    response.body = JSONValue::object({{QStringLiteral("status"), status}}).serialize();
    return response;
}

// Parameters by value: the task outlives the caller's frame.
QCoro::Task<void> wakeAfter(QPointer<AgentSignInWaits> waits, Clock* clock, std::chrono::milliseconds delay,
    std::function<void()> wake)
{
    try {
        co_await clock->sleep(delay);
        // The callback captures a raw this, so it may run only if the object still exists after
        // the sleep.
        if (waits)
            wake();
    } catch (const ClockStopped&) {
    }
}

} // namespace

AgentSignInWaits::AgentSignInWaits(Clock& clock, QObject* parent) : QObject(parent), clock_(clock) {}

void AgentSignInWaits::hold(const QString& signInId, std::shared_ptr<LaterReply> reply, qint64 expiresAtMs)
{
    std::vector<std::weak_ptr<LaterReply>>& waits = held_[signInId];
    std::erase_if(waits, [](const std::weak_ptr<LaterReply>& w) {
        auto r = w.lock();
        return !r || r->isDropped();
    });
    waits.push_back(reply);
    const qint64 untilExpiry = expiresAtMs - clock_.now().toMSecsSinceEpoch();
    // The earlier end wins: a code with 10 seconds left wakes after 10 and says expired, one with
    // 60 left wakes after 25 and says waiting. A code already past gives 0.
    const auto delay = std::min<std::chrono::milliseconds>(longest, std::chrono::milliseconds(std::max<qint64>(0, untilExpiry)));
    wakeAfter(QPointer<AgentSignInWaits>(this), &clock_, delay,
        [this, signInId, weak = std::weak_ptr<LaterReply>(reply), expiresAtMs] { timeOut(signInId, weak, expiresAtMs); });
}

void AgentSignInWaits::timeOut(const QString& signInId, const std::weak_ptr<LaterReply>& reply, qint64 expiresAtMs)
{
    if (auto r = reply.lock())
        r->give(statusReply(clock_.now().toMSecsSinceEpoch() >= expiresAtMs ? QStringLiteral("expired") : QStringLiteral("waiting")));
    auto it = held_.find(signInId);
    if (it == held_.end())
        return;
    // An expired reference locks to null, so when this reply is gone the comparison also clears
    // other dead entries.
    std::erase_if(*it, [&](const std::weak_ptr<LaterReply>& w) { return w.lock() == reply.lock(); });
    if (it->empty())
        held_.erase(it);
}

void AgentSignInWaits::decided(const QString& signInId, const QString& status)
{
    for (const std::weak_ptr<LaterReply>& w : held_.take(signInId)) {
        if (auto r = w.lock())
            r->give(statusReply(status));
    }
}

std::optional<int> AgentSignInWaits::tooOften(const QString& what, const QHostAddress& address)
{
    return asks_.take(what + QLatin1Char(':') + address.toString(), clock_.now());
}

} // namespace tf::server
