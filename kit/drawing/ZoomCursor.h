#pragma once

#include <QCursor>
#include <QImage>
#include <QPoint>

namespace tf::kit {

// The zoom-in pointer, which Qt has none of: a magnifying glass with a plus
// in its lens, drawn at the pixel ratio of the screen it shows on, pointing
// with the lens centre.
namespace ZoomCursor {

// The side of the square picture, in device-independent pixels.
inline constexpr int side = 24;

// The lens centre, in device-independent pixels from the top left.
QPoint hotSpot();

// The picture at side × ratio pixels, its pixel ratio set.
QImage picture(qreal devicePixelRatio);

// The cursor for a screen of that ratio; one per ratio, so cursors compare
// equal when they are the same pointer.
QCursor make(qreal devicePixelRatio);

bool isZoomIn(const QCursor& cursor);

} // namespace ZoomCursor
} // namespace tf::kit
