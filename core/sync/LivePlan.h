#pragma once

#include "core/sync/LiveKey.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <unordered_map>
#include <variant>
#include <vector>

namespace tf {

// What to do with one live message: write some of its objects and record
// new revisions, or leave the store alone and walk.
class LivePlan {
public:
    struct Apply {
        // Positions in the message's objects, ascending.
        std::vector<std::size_t> objects;
        // The new revision of each row the message moves one step forward.
        std::unordered_map<LiveKey, std::int64_t> revisions;
        friend bool operator==(const Apply&, const Apply&) = default;
    };
    struct Walk {
        QString reason;
        friend bool operator==(const Walk&, const Walk&) = default;
    };

    static LivePlan apply(std::vector<std::size_t> objects, std::unordered_map<LiveKey, std::int64_t> revisions)
    {
        return LivePlan(Apply{std::move(objects), std::move(revisions)});
    }
    static LivePlan walk(QString reason) { return LivePlan(Walk{std::move(reason)}); }

    // None for a walk.
    const Apply* applying() const { return std::get_if<Apply>(&v_); }
    // None for an apply.
    const QString* walkReason() const
    {
        const Walk* w = std::get_if<Walk>(&v_);
        return w ? &w->reason : nullptr;
    }

    // "walk (<reason>)" or "apply [positions] {key revision, ...}" with the
    // keys sorted, for logs and test failures.
    QString description() const;

    friend bool operator==(const LivePlan&, const LivePlan&) = default;

private:
    explicit LivePlan(std::variant<Apply, Walk> v) : v_(std::move(v)) {}
    std::variant<Apply, Walk> v_;
};

void PrintTo(const LivePlan& plan, std::ostream* out);

} // namespace tf
