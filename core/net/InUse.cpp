/*
 * Derives a state from plain device readings and maps it to and from its text, with rawValue() as
 * the one place that spells the strings out.
 */
#include "core/net/InUse.h"

namespace tf {

InUse InUse::mac(bool, double idleSeconds, bool screenLocked, bool asleep)
{
    // The conditional binds last, so one true condition is enough for away. With idle time alone,
    // 119.9 seconds give present and 120 give away.
    return screenLocked || asleep || idleSeconds >= idleAfter ? away : present;
}

InUse InUse::iPhone(bool foreground)
{
    return foreground ? active : away;
}

std::optional<InUse> InUse::fromRawValue(const QString& raw)
{
    for (InUse state : {active, present, away}) {
        if (state.rawValue() == raw) {
            return state;
        }
    }
    return std::nullopt;
}

QString InUse::rawValue() const
{
    switch (value_) {
    case active: return QStringLiteral("active");
    case present: return QStringLiteral("present");
    case away: return QStringLiteral("away");
    }
    return {};
}

} // namespace tf
