#pragma once

#include "platform/session/IdleSource.h"

#include <QDBusConnection>

namespace tf {

// The desktop's idle count over the session bus, without blocking: the
// compositor's idle monitor (milliseconds), else the screen saver's session
// idle time (seconds). A desktop that offers neither gives no answer.
class BusIdleSource final : public IdleSource {
public:
    explicit BusIdleSource(QDBusConnection bus = QDBusConnection::sessionBus());
    QCoro::Task<std::optional<double>> secondsSinceLastInput() override;

    // How long one question may wait for its answer.
    static constexpr int timeoutMs = 1000;

private:
    QDBusConnection bus_;
};

} // namespace tf
