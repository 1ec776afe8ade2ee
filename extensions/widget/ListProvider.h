#pragma once

#include "extensions/widget/WidgetEntry.h"

#include <QTimeZone>

namespace tf::widget::ListProvider {

// `listID` is the list the widget was configured with.
ListEntry placeholder(const QDateTime& now);
// The sample too when the file has no lists.
ListEntry snapshot(const std::optional<WidgetSnapshot>& loaded, const std::optional<QString>& listID,
    const QDateTime& now, const QTimeZone& zone);
// As the Today timeline, with the list id in both entries and the empty
// snapshot (not the sample) without a file.
Timeline<ListEntry> timeline(const std::optional<WidgetSnapshot>& loaded, const std::optional<QString>& listID,
    const QDateTime& now, const QTimeZone& zone);

} // namespace tf::widget::ListProvider
