#include "app/due/ClosedReminders.h"

#include "app/due/ReminderRequests.h"
#include "core/model/values/StableHash.h"
#include "platform/error/TfError.h"
#include "platform/notifications/UserTimers.h"

#include <QSettings>

namespace tf::app {

namespace {

// A unit name holds letters, digits and "-": anything else in an id is
// spelt as its code.
QString unitSafe(const QString& text)
{
    QString safe;
    for (const QChar c : text) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-'))
            safe.append(c);
        else
            safe.append(QStringLiteral("x%1").arg(c.unicode(), 4, 16, QLatin1Char('0')));
    }
    return safe;
}

} // namespace

ClosedReminders::ClosedReminders(Sources sources) : sources_(std::move(sources)) {}

QString ClosedReminders::prefix() const
{
    return QStringLiteral("tallyforge-remind-") + QString::number(StableHash::fnv1a(sources_.home), 16) + QLatin1Char('-');
}

QString ClosedReminders::reminderID(const NotificationRequest& request)
{
    return request.identifier.section(QLatin1Char('@'), 0, 0);
}

void ClosedReminders::handOver(const std::vector<NotificationRequest>& waiting, const QDateTime& now)
{
    if (!sources_.timers->available()) {
        setClosedSince(now);
        return;
    }
    removeAll();
    for (const NotificationRequest& request : waiting) {
        if (request.fireAt <= now)
            continue;
        UserTimers::Timer timer;
        timer.name = prefix() + unitSafe(reminderID(request));
        timer.at = request.fireAt;
        timer.command = {sources_.program, QStringLiteral("--remind"), reminderID(request)};
        timer.environment.insert(QStringLiteral("TF_APP_HOME"), sources_.home);
        try {
            sources_.timers->set(timer);
        } catch (const TfError& error) {
            qWarning("reminders: %s", error.what());
        }
    }
    setClosedSince(QDateTime());
}

std::vector<NotificationRequest> ClosedReminders::takeOver(const Store& store, const QDateTime& now)
{
    const QDateTime since = closedSince();
    setClosedSince(QDateTime());
    std::vector<NotificationRequest> missed;
    if (!since.isValid())
        return missed;
    for (NotificationRequest& request : ReminderRequests::wanted(store, since).value_or(std::vector<NotificationRequest>{})) {
        if (request.fireAt <= now)
            missed.push_back(std::move(request));
    }
    return missed;
}

void ClosedReminders::takeBackTimers()
{
    if (sources_.timers->available())
        removeAll();
}

void ClosedReminders::forget()
{
    if (sources_.timers->available())
        removeAll();
    setClosedSince(QDateTime());
}

void ClosedReminders::setClosedSince(const QDateTime& since)
{
    QSettings program;
    QSettings& defaults = sources_.defaults ? *sources_.defaults : program;
    if (since.isValid())
        defaults.setValue(closedSinceKey, since.toUTC());
    else
        defaults.remove(closedSinceKey);
}

QDateTime ClosedReminders::closedSince() const
{
    QSettings program;
    const QSettings& defaults = sources_.defaults ? *sources_.defaults : program;
    return defaults.value(closedSinceKey).toDateTime();
}

void ClosedReminders::removeAll()
{
    for (const QString& name : sources_.timers->waiting(prefix()))
        sources_.timers->remove(name);
}

} // namespace tf::app
