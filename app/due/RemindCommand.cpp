/*
 * Looks up one reminder among the requests ReminderRequests::wanted() builds from the store and
 * hands it to the poster. The checks for a store file and a running program come first, so in
 * those cases the store is not opened at all. The short overload fills in the real home, clock and
 * poster.
 */
#include "app/due/RemindCommand.h"

#include "app/due/ClosedReminders.h"
#include "app/due/ReminderRequests.h"
#include "app/shell/AppHome.h"
#include "core/store/Store.h"
#include "platform/error/TfError.h"
#include "platform/notifications/DesktopNotificationCenter.h"
#include "platform/process/SingleInstance.h"

#include <QDBusConnection>
#include <QFileInfo>

namespace tf::app {

int RemindCommand::run(const QString& reminderID, const Home& home, const QDateTime& now, const Poster& post)
{
    if (!QFileInfo::exists(home.storePath) || SingleInstance(home.programAddress).running())
        return 0;
    std::optional<std::vector<NotificationRequest>> all;
    try {
        const Store store(home.storePath);
        // Every instant counts: a machine that slept through it wakes late.
        all = ReminderRequests::wanted(store, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    } catch (const TfError& error) {
        qWarning("remind: %s", error.what());
        return 1;
    }
    // None means the reminders could not be read, unlike an empty list, which ends in 0 below.
    if (!all)
        return 1;
    for (const NotificationRequest& request : *all) {
        // A minute of leeway for a timer that fires early: at 09:00:00 a reminder for 09:01:00 is
        // shown, one for 09:01:01 is not.
        if (ClosedReminders::reminderID(request) == reminderID && request.fireAt <= now.addSecs(60))
            return post(request) ? 0 : 1;
    }
    // No match: the reminder is gone, its to-do is done, or its instant was moved later.
    return 0;
}

int RemindCommand::run(const QString& reminderID)
{
    const auto post = [](const NotificationRequest& request) {
        return DesktopNotificationCenter::showNow(QDBusConnection::sessionBus(), request, DesktopNotificationCenter::Sources());
    };
    return run(reminderID, {AppHome::path(AppHome::storeFile()), appProgramAddress()}, QDateTime::currentDateTimeUtc(), post);
}

} // namespace tf::app
