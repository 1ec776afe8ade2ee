#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

namespace tf {

// One notification waiting to be shown at its instant: the title above the
// subtitle, the default sound, and the user info a click hands back.
struct NotificationRequest {
    QString identifier;
    QString title;
    QString subtitle;
    QDateTime fireAt;
    QVariantMap userInfo;
    bool sound = true;

    friend bool operator==(const NotificationRequest&, const NotificationRequest&) = default;
};

} // namespace tf
