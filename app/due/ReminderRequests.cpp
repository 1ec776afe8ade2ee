/*
 * Turns the store's reminder targets into notification requests. wanted() drops the targets with
 * no open to-do or no instant after `now`, and fills a request for each of the rest, with
 * identifier() giving its name.
 */
#include "app/due/ReminderRequests.h"

#include "core/model/values/StableHash.h"
#include "core/present/ReminderRule.h"
#include "core/store/Store.h"
#include "platform/error/TfError.h"

namespace tf::app {

std::optional<std::vector<NotificationRequest>> ReminderRequests::wanted(const Store& store, const QDateTime& now)
{
    std::vector<ReminderTarget> targets;
    try {
        targets = store.reminderTargets();
    } catch (const TfError& error) {
        // An empty list would say that no reminder is wanted, so a failed read returns nullopt
        // instead.
        qWarning("reminders left as they are: %s", error.what());
        return std::nullopt;
    }
    std::vector<NotificationRequest> wanted;
    for (const ReminderTarget& target : targets) {
        if (!target.task || target.task->completed)
            continue;
        const std::optional<QDateTime> fireAt = ReminderRule::effectiveDate(target.reminder, target.task->dueDate);
        // An instant equal to `now` counts as past and gets no request.
        if (!fireAt || *fireAt <= now)
            continue;
        // Stays empty for a to-do without a list, which leaves the subtitle empty too.
        QString listName;
        if (target.list)
            listName = target.list->isInbox ? inboxName() : target.list->title;
        NotificationRequest request;
        request.identifier = identifier(target.reminder.id, *fireAt, target.task->title, listName);
        request.title = target.task->title;
        request.subtitle = listName;
        request.fireAt = fireAt->toUTC();
        // The to-do's id travels with the notification, so that whoever handles it can tell which
        // to-do it is about.
        request.userInfo = {{QStringLiteral("task_id"), target.task->id}};
        wanted.push_back(std::move(request));
    }
    return wanted;
}

QString ReminderRequests::identifier(const QString& reminderID, const QDateTime& fireAt, const QString& title,
    const QString& listName)
{
    // The line break keeps the two parts apart: title "ab" with list "c" would otherwise hash the
    // same text as "a" with "bc".
    const std::uint64_t hash = StableHash::fnv1a(title + QLatin1Char('\n') + listName);
    return reminderID + QLatin1Char('@') + ReminderRule::iso(fireAt) + QLatin1Char('@') + QString::number(hash);
}

QString ReminderRequests::inboxName()
{
    return tr("Inbox");
}

} // namespace tf::app
