#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace tf {

// Asks the platform's push service for this device's token. The answer
// comes later, to the token or the failure handler, on the main thread.
class PushRegistrar {
public:
    using TokenHandler = std::function<void(const QByteArray& token)>;
    using FailureHandler = std::function<void(const QString& reason)>;

    virtual ~PushRegistrar() = default;
    virtual void setHandlers(TokenHandler onToken, FailureHandler onFailure) = 0;
    virtual void registerForRemoteNotifications() = 0;
};

} // namespace tf
