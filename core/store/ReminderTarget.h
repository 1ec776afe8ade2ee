#pragma once

#include "core/model/records/ReminderRecord.h"

#include <QString>

#include <optional>

namespace tf {

// A reminder with what its notification needs of its to-do and of that
// to-do's list, each present only when stored.
struct ReminderTarget {
    struct Task {
        QString id;
        QString listID;
        QString title;
        bool completed = false;
        std::optional<QString> dueDate;
    };
    struct List {
        QString title;
        bool isInbox = false;
    };

    ReminderRecord reminder;
    std::optional<Task> task;
    std::optional<List> list;
};

} // namespace tf
