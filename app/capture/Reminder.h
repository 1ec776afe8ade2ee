#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace tf::app {

// One of the user's reminders as a calendar file holds it, read into plain
// values before it is converted for the server.
struct Reminder {
    enum class Frequency { daily, weekly, monthly, yearly, other };
    struct DueDate {
        std::optional<int> year;
        std::optional<int> month;
        std::optional<int> day;
    };
    struct Rule {
        Frequency frequency = Frequency::other;
        int interval = 1;
    };

    QString title;
    bool completed = false;
    // 1 is the highest, 9 the lowest, 0 none.
    int priority = 0;
    QString notes;
    // The web address, as written.
    QString url;
    std::optional<DueDate> due;
    // In the reminder's order; none for an alarm relative to a date.
    std::vector<std::optional<QDateTime>> alarms;
    std::vector<Rule> rules;
    // Which reminder list it is in; empty for none.
    QString listID;
};

struct ReminderList {
    QString id;
    QString title;
};

} // namespace tf::app
