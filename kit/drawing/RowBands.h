#pragma once

#include <QRectF>

#include <functional>

class QPainter;

namespace tf::kit {

// A drawing of several fills (a shape with its outline) that cannot be kept
// as one image and laid, drawn again for each band of a few device rows with
// the painter clipped to the band. Qt 6.4's raster engine hands a
// translucent antialiased fill of 96 spans or more to its global thread pool
// and the painting thread waits for every piece; clipped to a band, a fill
// has the spans of the band's rows alone, each pixel the coverage it has
// unclipped, so the drawing gives the same bytes on the painting thread.
class RowBands {
public:
    using Draw = std::function<void(QPainter& painter)>;

    // Draws `draw` (inside `bounds`, in the painter's coordinates) once per
    // band of `rows` device rows; once, unclipped, where the painter does not
    // map its coordinates onto whole device rows (turned, or at part of a
    // pixel), or where its outlines, `outline` wide (0 for none), are a
    // device pixel or thinner: Qt draws those as lines, which a band's edge
    // would cut. A row's spans grow with the width of the shape's shallow
    // edges, each pixel of one a span: `rows` is as few as the shape needs.
    static void paint(QPainter& painter, const QRectF& bounds, int rows, qreal outline, const Draw& draw);
};

} // namespace tf::kit
