#pragma once

#include "core/sync/EditContext.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tf {

// Reminders: one per user and to-do; setting either kind changes that
// record and creates one only when none exists. Like every local edit, each
// works offline and never takes the network turn.
class ReminderEdits {
public:
    explicit ReminderEdits(EditContext context) : context_(std::move(context)) {}

    void setReminder(const QString& taskID, const QString& remindAt, const std::optional<QString>& zone);
    // The due day moved by `dayOffset` days, at `time` ("HH:mm") in the
    // reminder's own known zone, else in `zone`.
    void setRelativeReminder(const QString& taskID, std::int64_t dayOffset, const QString& time,
                             const QString& zone);
    void clearReminder(const QString& taskID);
    // Two writes: the schedule, then the reminder; a failing second leaves
    // the first in place.
    void clearSchedule(const QString& taskID);

private:
    EditContext context_;
};

} // namespace tf
