#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <initializer_list>

class QColor;
class QPainter;

namespace tf::kit {

// One fill of a widget kept as an image of its own and laid over what lies
// under it. Qt 6.4's raster engine hands a translucent antialiased fill of 96
// spans or more (a small rounded button has that many) to its global thread
// pool and the window's thread waits for every piece; on a busy machine the
// pieces wait for a core. Drawn in the Source mode onto transparent pixels,
// the image holds what the fill blends, and laid at whole device pixels it
// is blended on the painting thread, to the same bytes. The image is drawn
// again when the key, the size or the pixel ratio changes.
class FillLayer {
public:
    using Draw = std::function<void(QPainter& painter)>;

    // Lays `draw` (a single fill, in the painter's coordinates, inside
    // `bounds`) over the painter's device; draws it directly where the
    // image could not be laid to the same bytes: a painter turned, scaled or
    // at part of a pixel, faded or in another mode.
    void paint(QPainter& painter, const QRectF& bounds, const QString& key, const Draw& draw);

    // Lays an image of whole device pixels at `at` in strips: Qt hands the
    // rows of one tall image to its pool too when the painter's clip is not
    // a rectangle.
    static void lay(QPainter& painter, const QPointF& at, const QImage& image);

    // A key naming a colour to its last bit and the numbers of a shape.
    static QString keyOf(const QColor& color, std::initializer_list<qreal> numbers);

private:
    QImage image_;
    QString key_;
    QRectF bounds_;
};

} // namespace tf::kit
