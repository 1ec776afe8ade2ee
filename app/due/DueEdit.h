#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

namespace tf {
class SyncEngine;
}

namespace tf::app {

// One schedule change of a to-do, as the When popover hands it to the
// engine.
struct DueEdit {
    // A new due day, or none; none also ends the repeat.
    struct SetDue {
        std::optional<QString> day;
        bool operator==(const SetDue&) const = default;
    };
    // A repeat (none: no repeat), and a new due day when one is given.
    struct SetRepeat {
        std::optional<QString> type;
        std::optional<std::int64_t> interval;
        std::optional<QString> due;
        bool operator==(const SetRepeat&) const = default;
    };
    struct ClearAll {
        bool operator==(const ClearAll&) const = default;
    };
    struct ReminderOff {
        bool operator==(const ReminderOff&) const = default;
    };
    struct Relative {
        std::int64_t dayOffset = 0;
        QString time;
        QString zone;
        bool operator==(const Relative&) const = default;
    };
    struct Fixed {
        QString remindAt;
        QString zone;
        bool operator==(const Fixed&) const = default;
    };
    using Kind = std::variant<SetDue, SetRepeat, ClearAll, ReminderOff, Relative, Fixed>;

    QString taskID;
    Kind kind;
    bool operator==(const DueEdit&) const = default;

    // Runs the change on the engine; throws what the engine throws.
    void apply(SyncEngine& engine) const;
};

} // namespace tf::app
