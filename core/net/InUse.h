#pragma once

#include <QString>

#include <optional>

namespace tf {

// Whether the user is at this device; sent on the user channel as "in_use".
class InUse {
public:
    enum Value { active, present, away };

    // Idle seconds from which the desktop form reports away.
    static constexpr double idleAfter = 120;

    constexpr InUse(Value value) : value_(value) {}

    // The desktop form: away when locked, asleep or idle long enough;
    // present otherwise (an active application is not reported as active).
    static InUse mac(bool appActive, double idleSeconds, bool screenLocked, bool asleep);
    // The phone form: active in the foreground, away otherwise.
    static InUse iPhone(bool foreground);

    static std::optional<InUse> fromRawValue(const QString& raw);
    QString rawValue() const;

    constexpr Value value() const { return value_; }
    friend constexpr bool operator==(InUse a, InUse b) { return a.value_ == b.value_; }

private:
    Value value_;
};

} // namespace tf
