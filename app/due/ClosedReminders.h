#pragma once

#include "platform/notifications/NotificationRequest.h"
#include "platform/notifications/UserTimers.h"

#include <QDateTime>
#include <QSettings>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace tf {
class Store;
} // namespace tf

namespace tf::app {

// Reminders while the program is closed. Each one waiting is a timer of the
// user's service manager that starts `tallyforge --remind <id>` at its
// instant, named after the reminder (ReminderTimers keeps them current).
// When they could not all be handed over, the quit is noted, and the next
// start posts what fell due meanwhile, once. A value: any thread may hold a
// copy.
class ClosedReminders {
public:
    struct Sources {
        // The defaults file where a quit is noted; empty: the program's
        // defaults.
        QString defaultsFile;
        QSettings::Format defaultsFormat = QSettings::IniFormat;
        // The program the timers start, and the home it reads.
        QString program;
        QString home;
    };

    static inline const QString closedSinceKey = QStringLiteral("RemindersClosedSince");

    explicit ClosedReminders(Sources sources);

    // The timers the waiting requests want, by name: those still to come.
    std::map<QString, UserTimers::Timer> timersFor(const std::vector<NotificationRequest>& waiting, const QDateTime& now) const;
    // At quit: noted when the timers did not all reach the service manager,
    // else no note is left.
    void noteQuit(const QDateTime& now, bool handedOver) const;
    // At start: what fell due since a noted quit comes back, to show once.
    std::vector<NotificationRequest> takeOver(const Store& store, const QDateTime& now) const;
    // At sign-out: nothing is missed.
    void forgetQuit() const;

    // "tallyforge-remind-<home's hash>-", then the reminder's id.
    QString prefix() const;
    static QString reminderID(const NotificationRequest& request);

private:
    std::unique_ptr<QSettings> openDefaults() const;
    void setClosedSince(const QDateTime& since) const;
    QDateTime closedSince() const;

    Sources sources_;
};

} // namespace tf::app
