#pragma once

#include <QColor>
#include <QHash>
#include <QString>

namespace tf::app {

// A theme's colour text as a drawing colour: "#" and six hexadecimal digits
// (either case; anything after them is ignored, so alpha is 1), or four
// numbers in parentheses after any word, "rgba(0,0,0,0.35)": red, green and
// blue out of 255, then alpha. Anything else, or a "#" text too short for
// three pairs, gives the label colour (the application palette's text).
QColor parseThemeColor(const QString& text);

// The same colour, made once per text for the whole process: drawing looks
// texts up here. Main thread only; never emptied.
QColor themeColor(const QString& text);
QHash<QString, QColor>& themeColorCache();

} // namespace tf::app
