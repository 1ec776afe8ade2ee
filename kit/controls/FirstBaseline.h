#pragma once

class QWidget;

namespace tf::kit {

// Where the first line of text a widget shows has its baseline, as an
// offset from the widget's top at its present size: labels, buttons, check
// boxes, combo boxes and segmented controls are read from their style and
// font; any other widget from the first of its visible children that shows
// text, where its layout put it. None (-1) when it shows no text, and for
// a view that scrolls.
int firstBaseline(const QWidget& widget);

} // namespace tf::kit
