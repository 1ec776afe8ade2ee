#pragma once

#include "platform/notifications/NotificationRequest.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace tf::app {

// `tallyforge --remind <id>`, which a reminder's timer starts: it reads the
// store, shows the reminder's notification unless its to-do is gone or
// done, and ends. It never writes the store. While the program of that home
// runs it does nothing, as the program shows its reminders itself.
class RemindCommand {
public:
    // Shows one notification now; false when nothing could show it.
    using Poster = std::function<bool(const NotificationRequest&)>;
    struct Home {
        QString storePath;
        // Where the home's running program listens.
        QString programAddress;
    };

    // 0 when shown or when there is nothing to show; 1 when the store
    // cannot be read or the notification could not be shown.
    static int run(const QString& reminderID, const Home& home, const QDateTime& now, const Poster& post);
    // The program's own: the home's store and the desktop's notification
    // service.
    static int run(const QString& reminderID);
};

} // namespace tf::app
