/*
 * Stores the values of a reminder and tells whether it is relative to the due day.
 */
#include "core/model/records/ReminderRecord.h"

namespace tf {

ReminderRecord::ReminderRecord(QString id_, std::int64_t revision_, QString userID_, QString taskID_, QString remindAt_,
    std::optional<QString> mode_, std::optional<std::int64_t> dayOffset_, std::optional<QString> localTime_,
    std::optional<QString> timeZone_)
    : id(std::move(id_))
    , revision(revision_)
    , userID(std::move(userID_))
    , taskID(std::move(taskID_))
    , remindAt(std::move(remindAt_))
    , mode(std::move(mode_))
    , dayOffset(std::move(dayOffset_))
    , localTime(std::move(localTime_))
    , timeZone(std::move(timeZone_))
{
}

bool ReminderRecord::isRelative() const
{
    // An absent mode compares unequal to the text, so it gives false. A day offset of 0 counts,
    // since only presence is tested.
    return mode == QLatin1String("relative") && dayOffset.has_value() && localTime.has_value();
}

} // namespace tf
