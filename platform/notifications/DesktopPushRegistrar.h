#pragma once

#include "platform/notifications/PushRegistrar.h"

#include <QObject>

namespace tf {

// This desktop has no push service: every registration fails, one turn of
// the event loop later, as a refused one would.
class DesktopPushRegistrar final : public QObject, public PushRegistrar {
    Q_OBJECT

public:
    explicit DesktopPushRegistrar(QObject* parent = nullptr) : QObject(parent) {}

    void setHandlers(TokenHandler onToken, FailureHandler onFailure) override;
    void registerForRemoteNotifications() override;

    static QString unavailable();

private:
    TokenHandler onToken_;
    FailureHandler onFailure_;
};

} // namespace tf
