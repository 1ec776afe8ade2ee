#pragma once

#include <QColor>

// The desktop palette's stand-ins for the system colours that controls start
// with before their owner assigns theme colours: read from the application
// palette at each call, so they follow a light or dark palette put in force.
// The label shades are the text colour at falling opacity, as the desktop's
// dimmed labels are.
namespace tf::kit::DesktopColors {

QColor label();
QColor secondaryLabel();
QColor tertiaryLabel();
QColor quaternaryLabel();
// Hairlines between areas.
QColor separator();
// Behind lists, fields and large controls.
QColor controlBackground();
QColor textBackground();
QColor controlAccent();
QColor windowBackground();

} // namespace tf::kit::DesktopColors
