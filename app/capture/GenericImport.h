#pragma once

#include "app/capture/Reminder.h"
#include "core/model/values/JSONValue.h"

#include <functional>
#include <map>

namespace tf::app {

// The reminders in the server's generic import form: one object per list,
// in the lists' order, with its reminders' to-dos in theirs. Pure.
namespace GenericImport {

using Now = std::function<QDateTime()>;

// A reminder without a list falls under the empty id, which no list has.
std::map<QString, std::vector<const Reminder*>> remindersByCalendar(const std::vector<Reminder>& reminders);
// `now` is read anew for each alarm compared.
JSONValue genericImportLists(const std::vector<ReminderList>& calendars, const std::vector<Reminder>& reminders,
                             const Now& now);
JSONValue genericImportTask(const Reminder& reminder, const Now& now);
// One list of three sample reminders, made in memory, for the scripted run.
JSONValue addSampleReminders(const QString& title, const Now& now);

} // namespace GenericImport
} // namespace tf::app
