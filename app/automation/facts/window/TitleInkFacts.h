#pragma once

#include <QJsonObject>

class QWidget;

namespace tf::app {

class TaskDetailViewController;

// Where the detail pane's title is actually inked: the header drawn at two
// pixels a point, and within the title field's band (the field grown by 6
// points above and below) the dark grey or black pixels only, so a title in
// an accent or placeholder colour leaves no ink. Lines are runs of ink rows;
// a single blank pixel row does not split one. Every position is in points
// from the header's top left, y downwards. Main thread only.
//
// The map: "editing", "left" (-1 without ink), "lines" ([top, bottom] each),
// "header", "height" (the owner's height for the field), "field_now" and
// "editor_top" (read before anything is laid out) and "field" ([x, y,
// width, height] of the field in the header). Empty when the header cannot
// be drawn.
QJsonObject titleInkFacts(const TaskDetailViewController& pane);

// The same for any header and the title field inside it.
QJsonObject titleInkFacts(QWidget& header, QWidget& titleField, double heightConstant);

} // namespace tf::app
