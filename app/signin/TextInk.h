#pragma once

class QColor;
class QWidget;

namespace tf::app {

// Colours the text of a label or field through its own palette.
void setTextInk(QWidget* view, const QColor& color);

} // namespace tf::app
