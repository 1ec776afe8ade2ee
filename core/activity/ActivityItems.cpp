/*
 * Each function does its work in one readApart callback, where it looks up the signed-in user and
 * runs a new ActivityGathering for them; with no user stored the result is empty or zero.
 */
#include "core/activity/ActivityItems.h"

#include "core/activity/ActivityGathering.h"
#include "core/store/Store.h"

#include <cassert>

namespace tf::activity {

ActivityGlance glance(const Store& store, std::int64_t limit)
{
    assert(limit >= 0 && "a negative limit is the caller's error");
    // With NDEBUG the assert is gone, and a negative limit then gives an empty glance.
    if (limit < 0)
        return {};
    return store.readApart([&](sql::Handle& h) -> ActivityGlance {
        const std::optional<QString> me = Store::meta(QStringLiteral("user_id"), h);
        if (!me)
            return {};
        return ActivityGathering(h, *me).glance(limit);
    });
}

std::vector<ActivityItem> activity(const Store& store, std::int64_t limit)
{
    assert(limit >= 0 && "a negative limit is the caller's error");
    if (limit < 0)
        return {};
    return store.readApart([&](sql::Handle& h) -> std::vector<ActivityItem> {
        const std::optional<QString> me = Store::meta(QStringLiteral("user_id"), h);
        if (!me)
            return {};
        // A gathering serves one call only, so a new one is made each time.
        return ActivityGathering(h, *me).newest(limit);
    });
}

std::int64_t unreadActivityCount(const Store& store)
{
    return store.readApart([](sql::Handle& h) -> std::int64_t {
        const std::optional<QString> me = Store::meta(QStringLiteral("user_id"), h);
        if (!me)
            return 0;
        // The window is a constant, so there is no limit from the caller to check.
        return ActivityGathering(h, *me).unreadAmongNewest(unreadCountWindow);
    });
}

} // namespace tf::activity
