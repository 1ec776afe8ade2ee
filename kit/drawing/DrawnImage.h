#pragma once

#include <QIcon>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>

class QPainter;

namespace tf::kit {

// An image drawn on demand into whatever it is shown at, so it stays sharp
// at every pixel ratio: a size in device-independent pixels, the description
// assistive technology reads, and the drawing, which fills `rect` (the
// image's rectangle, at the origin and of its size, unless shown larger).
struct DrawnImage {
    using Draw = std::function<void(QPainter& painter, const QRectF& rect)>;

    QSizeF size;
    QString description;
    Draw draw;

    bool isNull() const { return !draw || size.isEmpty(); }

    // For buttons and labels; scaled to the rectangle it is painted into.
    QIcon icon() const;
    // A bitmap of size × ratio pixels drawn with that ratio; a null image
    // when there is nothing to draw or no memory for it.
    QImage render(qreal devicePixelRatio) const;
};

} // namespace tf::kit
