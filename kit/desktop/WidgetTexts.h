#pragma once

class QString;
class QWidget;

// A widget's name for assistive technology and its tool tip, set only when
// they change: Qt tells assistive technology of every name set, and sends a
// tool tip event for every tip, alike or not, and a row or cell filled
// again mostly sets the same ones.
namespace tf::kit::WidgetTexts {

void setAccessibleName(QWidget* widget, const QString& name);
void setToolTip(QWidget* widget, const QString& tip);

} // namespace tf::kit::WidgetTexts
