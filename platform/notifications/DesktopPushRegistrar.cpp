/*
 * Keeps the two handlers and answers a registration by calling the failure handler from the event
 * loop; the token handler is never called.
 */
#include "platform/notifications/DesktopPushRegistrar.h"

#include <QTimer>

namespace tf {

void DesktopPushRegistrar::setHandlers(TokenHandler onToken, FailureHandler onFailure)
{
    onToken_ = std::move(onToken);
    onFailure_ = std::move(onFailure);
}

void DesktopPushRegistrar::registerForRemoteNotifications()
{
    // With this as the context, the call is dropped if the registrar is destroyed first. The
    // handler is looked up when the timer fires, not when it is set.
    QTimer::singleShot(0, this, [this] {
        if (onFailure_)
            onFailure_(unavailable());
    });
}

QString DesktopPushRegistrar::unavailable()
{
    return QStringLiteral("this desktop has no push service");
}

} // namespace tf
