/*
 * Turns iCalendar files into plain lists and reminders with libical. read takes the paths in order
 * and hands each file's bytes to readCalendar, which parses them, adds one list and passes each
 * to-do through reminder and its small helpers. The results gather in a local value, so an error
 * thrown on the way discards them all.
 */
#include "app/capture/ReminderFiles.h"

#include "app/shell/AppError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <libical/ical.h>

#include <memory>

namespace tf::app {
namespace {

// Frees the whole tree. Components and properties reached from it are borrowed: they are not freed
// singly and must not be used after it.
struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// Returns the error for the caller to throw; it shows the file's name without its folders.
AppError notACalendar(const QString& path)
{
    return AppError(QCoreApplication::translate("ReminderFiles", "“%1” can't be read as a calendar file.")
                        .arg(QFileInfo(path).fileName()));
}

// libical gives null for a missing value, which becomes an empty string. The copy outlives the
// component.
QString text(const char* value)
{
    return value ? QString::fromUtf8(value) : QString();
}

// The first X-WR-CALNAME decides, even if blank; an empty result makes the caller use the file's
// title.
QString calendarName(icalcomponent* calendar)
{
    for (icalproperty* property = icalcomponent_get_first_property(calendar, ICAL_X_PROPERTY); property;
         property = icalcomponent_get_next_property(calendar, ICAL_X_PROPERTY)) {
        if (qstrcmp(icalproperty_get_x_name(property), "X-WR-CALNAME") == 0) {
            return text(icalproperty_get_x(property)).trimmed();
        }
    }
    return {};
}

// Either sign is enough: a to-do with a COMPLETED date counts as done whatever its status says.
bool isCompleted(icalcomponent* todo)
{
    return icalcomponent_get_status(todo) == ICAL_STATUS_COMPLETED ||
           icalcomponent_get_first_property(todo, ICAL_COMPLETED_PROPERTY) != nullptr;
}

int priority(icalcomponent* todo)
{
    icalproperty* property = icalcomponent_get_first_property(todo, ICAL_PRIORITY_PROPERTY);
    return property ? icalproperty_get_priority(property) : 0;
}

QString url(icalcomponent* todo)
{
    icalproperty* property = icalcomponent_get_first_property(todo, ICAL_URL_PROPERTY);
    return property ? text(icalproperty_get_url(property)) : QString();
}

// The day as the file writes it, in no other zone.
std::optional<Reminder::DueDate> due(icalcomponent* todo)
{
    // Needed because icalcomponent_get_due can work out a date from DTSTART and DURATION when DUE
    // is absent.
    if (!icalcomponent_get_first_property(todo, ICAL_DUE_PROPERTY)) {
        return std::nullopt;
    }
    const icaltimetype at = icalcomponent_get_due(todo);
    if (icaltime_is_null_time(at) || !icaltime_is_valid_time(at)) {
        return std::nullopt;
    }
    // The time of day is dropped: 20240305T230000Z gives 2024, 3, 5.
    return Reminder::DueDate{at.year, at.month, at.day};
}

// Absolute triggers only; one relative to the to-do's dates gives none.
std::vector<std::optional<QDateTime>> alarms(icalcomponent* todo)
{
    std::vector<std::optional<QDateTime>> found;
    for (icalcomponent* alarm = icalcomponent_get_first_component(todo, ICAL_VALARM_COMPONENT); alarm;
         alarm = icalcomponent_get_next_component(todo, ICAL_VALARM_COMPONENT)) {
        icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        // An alarm without a trigger adds no entry, while a relative one adds an empty entry and
        // so keeps its place.
        if (!trigger) {
            continue;
        }
        const icaltriggertype when = icalproperty_get_trigger(trigger);
        if (icaltime_is_null_time(when.time)) {
            found.emplace_back(std::nullopt);
            continue;
        }
        // Read as UTC: 19700102T000000Z gives 86400 seconds.
        const time_t seconds = icaltime_as_timet_with_zone(when.time, icaltimezone_get_utc_timezone());
        found.emplace_back(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC));
    }
    return found;
}

Reminder::Frequency frequency(icalrecurrencetype_frequency kind)
{
    switch (kind) {
    case ICAL_DAILY_RECURRENCE:
        return Reminder::Frequency::daily;
    case ICAL_WEEKLY_RECURRENCE:
        return Reminder::Frequency::weekly;
    case ICAL_MONTHLY_RECURRENCE:
        return Reminder::Frequency::monthly;
    case ICAL_YEARLY_RECURRENCE:
        return Reminder::Frequency::yearly;
    // Hourly and finer repeats end here too.
    default:
        return Reminder::Frequency::other;
    }
}

// Keeps frequency and interval: FREQ=WEEKLY;INTERVAL=2 gives weekly and 2. An interval below 1
// becomes 1.
std::vector<Reminder::Rule> rules(icalcomponent* todo)
{
    std::vector<Reminder::Rule> found;
    for (icalproperty* property = icalcomponent_get_first_property(todo, ICAL_RRULE_PROPERTY); property;
         property = icalcomponent_get_next_property(todo, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype rule = icalproperty_get_rrule(property);
        found.push_back({frequency(rule.freq), rule.interval > 0 ? int(rule.interval) : 1});
    }
    return found;
}

Reminder reminder(icalcomponent* todo, const QString& listID)
{
    Reminder read;
    read.title = text(icalcomponent_get_summary(todo));
    read.completed = isCompleted(todo);
    read.priority = priority(todo);
    read.notes = text(icalcomponent_get_description(todo));
    read.url = url(todo);
    read.due = due(todo);
    read.alarms = alarms(todo);
    read.rules = rules(todo);
    read.listID = listID;
    return read;
}

} // namespace

ReminderFiles ReminderFiles::read(const QStringList& paths)
{
    ReminderFiles files;
    for (const QString& path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            throw notACalendar(path);
        }
        const QByteArray contents = file.readAll();
        // readAll returns whatever it got before a failure, so without this check a file read in
        // part could pass as whole.
        if (file.error() != QFileDevice::NoError) {
            throw notACalendar(path);
        }
        // The list's id is the number of lists so far, "0" for the first file; it stays unique
        // because each success adds exactly one.
        if (!readCalendar(contents, QString::number(files.lists.size()), QFileInfo(path).completeBaseName(), files)) {
            throw notACalendar(path);
        }
    }
    return files;
}

bool ReminderFiles::readCalendar(const QByteArray& text, const QString& id, const QString& fileTitle,
                                 ReminderFiles& into)
{
    const Component calendar(icalparser_parse_string(text.constData()));
    // Checked before anything is added, so `into` is unchanged on false. A to-do outside a
    // calendar is refused.
    if (!calendar || icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT) {
        return false;
    }
    const QString name = calendarName(calendar.get());
    into.lists.push_back({id, name.isEmpty() ? fileTitle : name});
    // libical keeps the position of this walk inside the calendar, so the loop body must not start
    // another walk over its components. The helpers walk the to-do instead.
    for (icalcomponent* todo = icalcomponent_get_first_component(calendar.get(), ICAL_VTODO_COMPONENT); todo;
         todo = icalcomponent_get_next_component(calendar.get(), ICAL_VTODO_COMPONENT)) {
        into.reminders.push_back(reminder(todo, id));
    }
    return true;
}

} // namespace tf::app
