#pragma once

#include "extensions/widget/WidgetEntry.h"
#include "extensions/widget/WidgetKind.h"
#include "extensions/widget/WidgetScene.h"

namespace tf::widget::ListWidgetView {

// The configured list (else the file's first): its emoji, title and
// count, then its rows or "Nothing to do"; without lists "No lists yet"
// and "Open Tallyforge to see your lists". A click outside the rows opens
// the list.
WidgetScene scene(const ListEntry& entry, WidgetFamily family, bool dark);

} // namespace tf::widget::ListWidgetView
