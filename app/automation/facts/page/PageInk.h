#pragma once

#include <QPointF>

#include <vector>

namespace tf::app {

class PageEditor;
class PageTextView;

// Whether the page draws on the left margin of its subtask rows (the box)
// and where those rows sit, read from the views' own drawing. Main thread
// only; a view without size, drawing or a picture gives an empty list.

// Ink 6 pixels to the left of a point and 6 pixels above it: a drawn pixel
// is one whose alpha exceeds one half.
struct InkSample {
    bool left = false;
    bool above = false;
    bool operator==(const InkSample&) const = default;
};

// One sample per point, points in the view's text coordinates (from where
// its text starts). A point that is not finite samples nothing.
std::vector<InkSample> inkAround(PageTextView& view, const std::vector<QPointF>& points);

// At the box of each subtask row of the page, and of the empty last line
// when it is a subtask line.
std::vector<InkSample> pageRowInk(PageEditor& editor);
// At the box of each subtask row among the leftovers; none while hidden.
std::vector<InkSample> leftoverRowInk(PageEditor& editor);

// The top of each non-empty subtask row from the editor's top: the page's
// rows first, then the leftovers'.
std::vector<double> pageRowTops(PageEditor& editor);

} // namespace tf::app
