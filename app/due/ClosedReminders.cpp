/*
 * Covers reminders that fall due while the program is not running, in two ways. timersFor turns
 * the waiting requests into timers that start the program with the reminder's id. If these were
 * not all handed over, noteQuit stores the time of quitting, and takeOver at the next start reads
 * and clears it and returns what fell due in between. The stored time is the only state, and a
 * missing one means there is nothing to catch up.
 */
#include "app/due/ClosedReminders.h"

#include "app/due/ReminderRequests.h"
#include "core/model/values/StableHash.h"

#include <memory>

namespace tf::app {

namespace {

// A unit name holds letters, digits and "-": anything else in an id is
// spelt as its code.
QString unitSafe(const QString& text)
{
    // "a_b" becomes "ax005fb". The codes are those of UTF-16 units, so a character outside the
    // basic plane is spelt as two.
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
    // The hash of the home keeps the timers of two homes apart.
    return QStringLiteral("tallyforge-remind-") + QString::number(StableHash::fnv1a(sources_.home), 16) + QLatin1Char('-');
}

QString ClosedReminders::reminderID(const NotificationRequest& request)
{
    return request.identifier.section(QLatin1Char('@'), 0, 0);
}

std::map<QString, UserTimers::Timer> ClosedReminders::timersFor(
    const std::vector<NotificationRequest>& waiting, const QDateTime& now) const
{
    std::map<QString, UserTimers::Timer> timers;
    for (const NotificationRequest& request : waiting) {
        if (request.fireAt <= now)
            continue;
        UserTimers::Timer timer;
        timer.name = prefix() + unitSafe(reminderID(request));
        timer.at = request.fireAt;
        // The command carries the id as it is; only the timer's name uses the spelt form.
        timer.command = {sources_.program, QStringLiteral("--remind"), reminderID(request)};
        timer.environment.insert(QStringLiteral("TF_APP_HOME"), sources_.home);
        timers.insert_or_assign(timer.name, std::move(timer));
    }
    return timers;
}

void ClosedReminders::noteQuit(const QDateTime& now, bool handedOver) const
{
    setClosedSince(handedOver ? QDateTime() : now);
}

std::vector<NotificationRequest> ClosedReminders::takeOver(const Store& store, const QDateTime& now) const
{
    const QDateTime since = closedSince();
    // Cleared before the reminders are gathered, so they are offered at one start only, even if
    // gathering fails.
    setClosedSince(QDateTime());
    std::vector<NotificationRequest> missed;
    if (!since.isValid())
        return missed;
    for (NotificationRequest& request : ReminderRequests::wanted(store, since).value_or(std::vector<NotificationRequest>{})) {
        // After a quit at 18:00 and a start at 09:00, a reminder for 20:00 is returned and one for
        // 10:00 is not. One due exactly now is returned here, matching timersFor, which leaves it
        // out.
        if (request.fireAt <= now)
            missed.push_back(std::move(request));
    }
    return missed;
}

void ClosedReminders::forgetQuit() const
{
    setClosedSince(QDateTime());
}

// A settings object of its own each time, so that any thread may note.
std::unique_ptr<QSettings> ClosedReminders::openDefaults() const
{
    if (sources_.defaultsFile.isEmpty())
        return std::make_unique<QSettings>();
    return std::make_unique<QSettings>(sources_.defaultsFile, sources_.defaultsFormat);
}

void ClosedReminders::setClosedSince(const QDateTime& since) const
{
    const std::unique_ptr<QSettings> defaults = openDefaults();
    if (since.isValid())
        defaults->setValue(closedSinceKey, since.toUTC());
    else
        defaults->remove(closedSinceKey);
}

QDateTime ClosedReminders::closedSince() const
{
    const std::unique_ptr<QSettings> defaults = openDefaults();
    // Without a note the value converts to an invalid QDateTime, which takeOver tests for.
    return defaults->value(closedSinceKey).toDateTime();
}

} // namespace tf::app
