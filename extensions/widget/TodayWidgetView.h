#pragma once

#include "extensions/widget/WidgetEntry.h"
#include "extensions/widget/WidgetKind.h"
#include "extensions/widget/WidgetScene.h"

namespace tf::widget::TodayWidgetView {

// "Today" and the count, then the family's number of rows, or "Nothing
// due today". A click outside the rows opens the main program.
WidgetScene scene(const TodayEntry& entry, WidgetFamily family, bool dark);

} // namespace tf::widget::TodayWidgetView
