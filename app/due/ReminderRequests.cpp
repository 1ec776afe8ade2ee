#include "app/due/ReminderRequests.h"

#include "core/model/values/StableHash.h"
#include "core/present/ReminderRule.h"
#include "core/store/Store.h"
#include "platform/error/TfError.h"

#include <QHash>

namespace tf::app {

namespace {

// A to-do or list that cannot be read counts as missing.
template <class R>
std::optional<R> readOrNone(const QString& id, sql::Handle& h)
{
    try {
        return Store::fetch<R>(id, h);
    } catch (const TfError&) {
        return std::nullopt;
    }
}

QString listName(const QString& listID, sql::Handle& h)
{
    const std::optional<ListRecord> list = readOrNone<ListRecord>(listID, h);
    if (!list)
        return {};
    return list->isInbox ? ReminderRequests::inboxName() : list->title;
}

} // namespace

std::optional<std::vector<NotificationRequest>> ReminderRequests::wanted(const Store& store, const QDateTime& now)
{
    try {
        return store.read([&](sql::Handle& h) {
            std::vector<NotificationRequest> wanted;
            QHash<QString, QString> listNames;
            for (const ReminderRecord& reminder : Store::fetchAll<ReminderRecord>(h)) {
                const std::optional<TaskRecord> task = readOrNone<TaskRecord>(reminder.taskID, h);
                if (!task || task->completed)
                    continue;
                const std::optional<QDateTime> fireAt = ReminderRule::effectiveDate(reminder, task->dueDate);
                if (!fireAt || *fireAt <= now)
                    continue;
                auto name = listNames.find(task->listID);
                if (name == listNames.end())
                    name = listNames.insert(task->listID, listName(task->listID, h));
                NotificationRequest request;
                request.identifier = identifier(reminder.id, *fireAt, task->title, *name);
                request.title = task->title;
                request.subtitle = *name;
                request.fireAt = fireAt->toUTC();
                request.userInfo = {{QStringLiteral("task_id"), task->id}};
                wanted.push_back(std::move(request));
            }
            return wanted;
        });
    } catch (const TfError& error) {
        qWarning("reminders left as they are: %s", error.what());
        return std::nullopt;
    }
}

QString ReminderRequests::identifier(const QString& reminderID, const QDateTime& fireAt, const QString& title,
    const QString& listName)
{
    const std::uint64_t hash = StableHash::fnv1a(title + QLatin1Char('\n') + listName);
    return reminderID + QLatin1Char('@') + ReminderRule::iso(fireAt) + QLatin1Char('@') + QString::number(hash);
}

QString ReminderRequests::inboxName()
{
    return tr("Inbox");
}

} // namespace tf::app
