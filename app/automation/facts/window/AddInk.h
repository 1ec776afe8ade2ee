#pragma once

class QImage;
class QWidget;

namespace tf::app {

// Where the add field's drawing begins, in points from its left edge:
// the first pixel column, read left to right and each top to bottom, that
// holds a pixel more than 40 % opaque, to one decimal place; -1 when the
// view draws nothing or cannot be pictured. Main thread only.
double addInkLeft(QWidget* view);

// The same over a picture of a view `width` points wide.
double inkLeft(const QImage& picture, double width);

} // namespace tf::app
