/*
 * Wraps the loaded snapshot, or an empty one without a file, in a single entry dated now;
 * snapshot() and timeline() both build theirs through placeholder().
 */
#include "extensions/widget/QuickAddProvider.h"

namespace tf::widget::QuickAddProvider {

TodayEntry placeholder(const std::optional<WidgetSnapshot>& loaded, const QDateTime& now)
{
    return {now, loaded.value_or(WidgetSnapshot::empty())};
}

TodayEntry snapshot(const std::optional<WidgetSnapshot>& loaded, const QDateTime& now)
{
    return placeholder(loaded, now);
}

Timeline<TodayEntry> timeline(const std::optional<WidgetSnapshot>& loaded, const QDateTime& now)
{
    return {{placeholder(loaded, now)}, std::nullopt};
}

} // namespace tf::widget::QuickAddProvider
