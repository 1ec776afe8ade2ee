#pragma once

#include "extensions/widget/WidgetEntry.h"
#include "extensions/widget/WidgetScene.h"

namespace tf::widget::QuickAddWidgetView {

// The plus and "Add a To-do", centred; the whole widget opens the main
// program ready to type.
WidgetScene scene(const TodayEntry& entry, bool dark);

} // namespace tf::widget::QuickAddWidgetView
