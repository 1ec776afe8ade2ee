#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

namespace tf {
class Clock;
}

namespace tf::server {

// Ends a connection that made no progress for a while: sleeps on the clock
// (a fake one in tests) until `lastProgress()` is `limit` old, then calls
// `expire` once. Stops quietly when `owner` is gone.
namespace IdleWatch {

void start(QPointer<QObject> owner, Clock& clock, std::chrono::milliseconds limit,
    std::function<QDateTime()> lastProgress, std::function<void()> expire);

} // namespace IdleWatch

} // namespace tf::server
