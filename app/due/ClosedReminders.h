#pragma once

#include "platform/notifications/NotificationRequest.h"

#include <QDateTime>
#include <QString>

#include <vector>

class QSettings;

namespace tf {
class Store;
class UserTimers;
} // namespace tf

namespace tf::app {

// Reminders while the program is closed. At quit each one waiting becomes a
// timer of the user's service manager that starts `tallyforge --remind <id>`
// at its instant, named after the reminder; the start that follows takes
// them all back, as the running program shows its reminders itself.
// Without a service manager, the quit is noted, and the next start posts
// what fell due meanwhile, once.
class ClosedReminders {
public:
    struct Sources {
        UserTimers* timers = nullptr;
        // Where an unattended quit is noted; none: the program's defaults.
        QSettings* defaults = nullptr;
        // The program the timers start, and the home it reads.
        QString program;
        QString home;
    };

    static inline const QString closedSinceKey = QStringLiteral("RemindersClosedSince");

    explicit ClosedReminders(Sources sources);

    // At quit: the waiting requests as timers, or the quit's instant noted.
    void handOver(const std::vector<NotificationRequest>& waiting, const QDateTime& now);
    // At start: what fell due since an unattended quit comes back, to show
    // once.
    std::vector<NotificationRequest> takeOver(const Store& store, const QDateTime& now);
    // At start, on any thread: no timer of this home is left. It asks the
    // service manager, which runs programs.
    void takeBackTimers();
    // At sign-out: no timer of the account is left, nothing is missed.
    void forget();

    // "tallyforge-remind-<home's hash>-", then the reminder's id.
    QString prefix() const;
    static QString reminderID(const NotificationRequest& request);

private:
    void removeAll();
    void setClosedSince(const QDateTime& since);
    QDateTime closedSince() const;

    Sources sources_;
};

} // namespace tf::app
