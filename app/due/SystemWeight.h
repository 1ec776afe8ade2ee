#pragma once

#include <QFont>

namespace tf::app {

// A weight on the desktop-neutral scale the designs are written in (regular
// 0, medium 0.23, semibold 0.3, bold 0.4; light and heavier weights beyond)
// as a Qt weight, linear between the named ones, so 0.27 falls between
// medium and semibold.
QFont::Weight systemWeight(double weight);

} // namespace tf::app
