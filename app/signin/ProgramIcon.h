#pragma once

#include <QImage>

namespace tf::app {

// The program's own icon, drawn: a rounded square in warm orange with four
// tally strokes crossed by a fifth. `side` in device-independent pixels.
QImage programIcon(int side, double pixelRatio);

} // namespace tf::app
