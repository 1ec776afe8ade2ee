#pragma once

#include "platform/notifications/NotificationRequest.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace tf {
class Store;
}

namespace tf::app {

// The notifications the store's reminders want waiting now: one per
// reminder of an open to-do whose instant lies after `now`, in the store's
// order. The identifier names the reminder, the instant and a hash of the
// title and list name, so a change of any of them replaces the request.
class ReminderRequests {
    Q_DECLARE_TR_FUNCTIONS(ReminderRequests)

public:
    // None when the reminders cannot be read at all: then nothing is known
    // and the requests already waiting must stay.
    static std::optional<std::vector<NotificationRequest>> wanted(const Store& store, const QDateTime& now);

    static QString identifier(const QString& reminderID, const QDateTime& fireAt, const QString& title,
        const QString& listName);
    static QString inboxName();
};

} // namespace tf::app
