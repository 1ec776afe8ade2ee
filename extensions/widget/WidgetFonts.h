#pragma once

#include "extensions/widget/WidgetLook.h"

#include <QFont>

namespace tf::widget::WidgetFonts {

// The text styles the widgets draw with, at sizes that read at a
// widget's distance.
enum class Style { headline, subheadline, caption2, largeTitle };

QFont font(Style style, WidgetLook::Design design);
// Emoji at the style's size, whatever the design.
QFont emoji(Style style);

} // namespace tf::widget::WidgetFonts
