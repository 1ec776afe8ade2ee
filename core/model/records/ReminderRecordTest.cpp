/*
 * Checks isRelative() over a table of modes, offsets, times and zones, where two rows count as
 * relative and five do not.
 */
#include "core/model/records/ReminderRecord.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(ReminderRecord, RelativeNeedsModeOffsetAndTime)
{
    struct Case {
        std::optional<QString> mode;
        std::optional<std::int64_t> dayOffset;
        std::optional<QString> localTime;
        std::optional<QString> zone;
        bool relative;
    };
    // Offsets of 0 and -7 both count, and neither an absent nor a meaningless zone matters.
    // Leaving out the offset or time, or writing "Relative" with a capital, gives false.
    const Case cases[] = {
        {"relative", 0, "09:00", std::nullopt, true},
        {"relative", -7, "23:59", "Not/AZone", true},
        {"relative", std::nullopt, "09:00", "UTC", false},
        {"relative", 1, std::nullopt, "UTC", false},
        {"Relative", 1, "09:00", "UTC", false},
        {"fixed", 1, "09:00", "UTC", false},
        {std::nullopt, 1, "09:00", "UTC", false},
    };
    for (const Case& c : cases) {
        ReminderRecord r("r1", 0, "u1", "t1", "2024-01-01T08:00:00Z", c.mode, c.dayOffset, c.localTime, c.zone);
        EXPECT_EQ(r.isRelative(), c.relative) << c.mode.value_or("<absent>").toStdString();
    }
}

} // namespace
} // namespace tf
