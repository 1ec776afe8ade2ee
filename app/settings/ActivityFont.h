#pragma once

#include "core/themes/Theme.h"

#include <QFont>

namespace tf::app {

// The feed's font: the desktop's font at a size in pixels and weight, in the
// design of the theme the feed last reloaded with (plain before the first).
QFont activityFont(double size, QFont::Weight weight = QFont::Normal);

// Set by every reload before a row is built; main thread only.
void setActivityFontDesign(Theme::Font design);
Theme::Font activityFontDesign();

// Between regular and medium, for the events' times.
inline constexpr QFont::Weight activityTimeWeight = static_cast<QFont::Weight>(450);

} // namespace tf::app
