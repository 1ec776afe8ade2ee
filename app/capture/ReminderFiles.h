#pragma once

#include "app/capture/Reminder.h"

#include <QStringList>

namespace tf::app {

// What stands in for the desktop's reminders store: calendar files
// (iCalendar) whose to-dos (VTODO) are read as reminders. Each file is one
// reminder list, titled by the calendar's name, else the file's.
struct ReminderFiles {
    std::vector<ReminderList> lists;
    std::vector<Reminder> reminders;

    // Every file whole, or AppError naming the first that cannot be read
    // or holds no calendar; nothing of the others is kept then. Lines the
    // reader cannot make sense of are left out.
    static ReminderFiles read(const QStringList& paths);
    // One calendar file's text, listed under `id`; false when it holds no
    // calendar.
    static bool readCalendar(const QByteArray& text, const QString& id, const QString& fileTitle, ReminderFiles& into);
};

} // namespace tf::app
