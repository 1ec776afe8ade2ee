#pragma once

#include <QImage>

class QPainter;

namespace tf::app {

// The program's own icon, drawn: a rounded square in warm orange with four
// tally strokes crossed by a fifth. `side` in device-independent pixels.
QImage programIcon(int side, double pixelRatio);

// The same drawing on any paint device (the icon files written at build
// time), in a square of `side` at the painter's origin.
void paintProgramIcon(QPainter& painter, double side);

} // namespace tf::app
