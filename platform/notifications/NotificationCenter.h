#pragma once

#include "platform/notifications/NotificationRequest.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace tf {

// Where the program's notifications wait and show: it keeps the requests
// until their instant, shows them, and hands clicks to its delegate.
// Main thread only.
class NotificationCenter {
public:
    enum class Authorization { notDetermined, denied, authorized, provisional, ephemeral };

    struct Presentation {
        bool banner = true;
        bool sound = true;
    };

    class Delegate {
    public:
        virtual ~Delegate() = default;
        // How a notification that is due now is shown.
        virtual Presentation willPresent(const NotificationRequest& request) = 0;
        // The user clicked a shown notification.
        virtual void didReceive(const QVariantMap& userInfo) = 0;
    };

    virtual ~NotificationCenter() = default;

    // None stops handing anything on; the delegate must outlive its use.
    virtual void setDelegate(Delegate* delegate) = 0;
    virtual QCoro::Task<Authorization> authorization() = 0;
    // True when the user allows notifications after the question.
    virtual QCoro::Task<bool> requestAuthorization() = 0;

    // The requests not shown yet, in no particular order.
    virtual std::vector<NotificationRequest> pendingRequests() const = 0;
    // A request with an identifier already waiting replaces it.
    virtual void add(NotificationRequest request) = 0;
    virtual void remove(const QStringList& identifiers) = 0;
    virtual void removeAll() = 0;
};

} // namespace tf
