#pragma once

#include "extensions/widget/WidgetEntry.h"

#include <QTimeZone>

namespace tf::widget::TodayProvider {

// `loaded` is the file as WidgetSnapshot::load read it (none when missing
// or unreadable); `now` and `zone` come from the program's clock.
TodayEntry placeholder(const QDateTime& now);
TodayEntry snapshot(const std::optional<WidgetSnapshot>& loaded, const QDateTime& now, const QTimeZone& zone);
// Now and the next midnight, each reduced to its own day; reload after the
// next midnight.
Timeline<TodayEntry> timeline(const std::optional<WidgetSnapshot>& loaded, const QDateTime& now, const QTimeZone& zone);

} // namespace tf::widget::TodayProvider
