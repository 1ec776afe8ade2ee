#pragma once

#include "extensions/widget/WidgetEntry.h"

namespace tf::widget::QuickAddProvider {

// The file as it is (not reduced to a day): the view uses only its look.
TodayEntry placeholder(const std::optional<WidgetSnapshot>& loaded, const QDateTime& now);
TodayEntry snapshot(const std::optional<WidgetSnapshot>& loaded, const QDateTime& now);
// One entry, never reloaded by its own timeline.
Timeline<TodayEntry> timeline(const std::optional<WidgetSnapshot>& loaded, const QDateTime& now);

} // namespace tf::widget::QuickAddProvider
