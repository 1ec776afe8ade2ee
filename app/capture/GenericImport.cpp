/*
 * Builds the import JSON in one pass: reminders are grouped by list id, then each list looks up
 * its group and has its reminders converted one by one. The helpers return an empty optional for
 * what a reminder lacks or the form can't express, and the key is then left out rather than
 * written as null. The clock is passed in, so the result depends on the arguments alone.
 */
#include "app/capture/GenericImport.h"

namespace tf::app::GenericImport {
namespace {

// Notes come first, then the address, with an empty line between them when both are there.
std::optional<QString> note(const Reminder& reminder)
{
    QStringList parts;
    if (!reminder.notes.isEmpty()) {
        parts.append(reminder.notes);
    }
    if (!reminder.url.isEmpty()) {
        parts.append(reminder.url);
    }
    if (parts.isEmpty()) {
        return std::nullopt;
    }
    return parts.join(QStringLiteral("\n\n"));
}

// Needs year, month and day; a partial date gives none. The parts are written as they stand, with
// no time zone applied: 2030, 1, 2 becomes "2030-01-02".
std::optional<QString> dueDate(const Reminder& reminder)
{
    if (!reminder.due || !reminder.due->year || !reminder.due->month || !reminder.due->day) {
        return std::nullopt;
    }
    return QString::asprintf("%04d-%02d-%02d", *reminder.due->year, *reminder.due->month, *reminder.due->day);
}

// Takes the first future alarm in the reminder's order, which need not be the soonest. Empty
// entries and an alarm exactly at the current time are passed over.
std::optional<QString> remindAt(const Reminder& reminder, const Now& now)
{
    for (const std::optional<QDateTime>& alarm : reminder.alarms) {
        if (alarm && *alarm > now()) {
            // The quoted Z is plain text, so the time has to be turned into UTC first or the
            // string would name another moment.
            return alarm->toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
        }
    }
    return std::nullopt;
}

std::optional<QString> recurrenceType(Reminder::Frequency frequency)
{
    switch (frequency) {
    case Reminder::Frequency::daily:
        return QStringLiteral("day");
    case Reminder::Frequency::weekly:
        return QStringLiteral("week");
    case Reminder::Frequency::monthly:
        return QStringLiteral("month");
    case Reminder::Frequency::yearly:
        return QStringLiteral("year");
    case Reminder::Frequency::other:
        break;
    }
    return std::nullopt;
}

} // namespace

// The pointers lead into `reminders`, which must outlive the map and not be changed meanwhile.
// Within a group the reminders keep their order.
std::map<QString, std::vector<const Reminder*>> remindersByCalendar(const std::vector<Reminder>& reminders)
{
    std::map<QString, std::vector<const Reminder*>> groups;
    for (const Reminder& reminder : reminders) {
        groups[reminder.listID].push_back(&reminder);
    }
    return groups;
}

JSONValue genericImportLists(const std::vector<ReminderList>& calendars, const std::vector<Reminder>& reminders,
                             const Now& now)
{
    const std::map<QString, std::vector<const Reminder*>> groups = remindersByCalendar(reminders);
    JSONValue::Array lists;
    for (const ReminderList& calendar : calendars) {
        JSONValue::Array tasks;
        // A list without reminders still gets an empty task array. Groups whose id matches no list
        // are never looked up and so drop out.
        if (const auto group = groups.find(calendar.id); group != groups.end()) {
            for (const Reminder* reminder : group->second) {
                tasks.push_back(genericImportTask(*reminder, now));
            }
        }
        lists.push_back(JSONValue::object({{QStringLiteral("title"), calendar.title}, {QStringLiteral("tasks"), tasks}}));
    }
    return lists;
}

JSONValue genericImportTask(const Reminder& reminder, const Now& now)
{
    // Only priority 1 stars a task; 5 and 9 do not.
    JSONValue::Object task{
        {QStringLiteral("title"), reminder.title},
        {QStringLiteral("completed"), reminder.completed},
        {QStringLiteral("starred"), reminder.priority == 1},
    };
    if (const std::optional<QString> text = note(reminder)) {
        task[QStringLiteral("note")] = *text;
    }
    if (const std::optional<QString> day = dueDate(reminder)) {
        task[QStringLiteral("due_date")] = *day;
    }
    if (const std::optional<QString> at = remindAt(reminder, now)) {
        task[QStringLiteral("remind_at")] = *at;
    }
    // Only the first rule counts. Type and interval are written together or not at all, so an
    // interval never stands without its unit.
    if (!reminder.rules.empty()) {
        if (const std::optional<QString> type = recurrenceType(reminder.rules.front().frequency)) {
            task[QStringLiteral("recurrence_type")] = *type;
            task[QStringLiteral("recurrence_interval")] = reminder.rules.front().interval;
        }
    }
    return task;
}

JSONValue addSampleReminders(const QString& title, const Now& now)
{
    const QString id = QStringLiteral("sample");
    Reminder dentist;
    dentist.title = QStringLiteral("Dentist appointment");
    dentist.notes = QStringLiteral("Bring the forms");
    dentist.priority = 1;
    dentist.due = Reminder::DueDate{2030, 1, 2};
    // 259,200 seconds are three days, which keeps the alarm ahead of the clock when it is
    // compared.
    dentist.alarms = {now().addSecs(259'200)};
    dentist.listID = id;
    Reminder plants;
    plants.title = QStringLiteral("Water the plants");
    plants.rules = {{Reminder::Frequency::weekly, 2}};
    plants.listID = id;
    Reminder errand;
    errand.title = QStringLiteral("Old errand");
    errand.completed = true;
    errand.listID = id;
    return genericImportLists({{id, title}}, {dentist, plants, errand}, now);
}

} // namespace tf::app::GenericImport
