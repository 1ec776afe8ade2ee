#pragma once

#include <QColor>
#include <QString>

namespace tf::widget {

// A colour text of the theme: "#RRGGBB", or four numbers in parentheses
// ("rgba(10,20,30,0.5)": red, green and blue out of 255, then the
// opacity). Anything else is the desktop's text colour.
QColor widgetColor(const QString& text);
// What an unreadable colour text draws in.
QColor primaryLabelColor();

} // namespace tf::widget
