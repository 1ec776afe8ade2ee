/*
 * Draws a magnifying glass with a plus by QPainter and turns it into a cursor. make() keeps one
 * cursor per pixel ratio, and isZoomIn() relies on that to recognise a cursor by comparing it with
 * the kept one.
 */
#include "kit/drawing/ZoomCursor.h"

#include "kit/drawing/DrawnImage.h"

#include <QPainter>
#include <QPixmap>

#include <map>

namespace tf::kit::ZoomCursor {
namespace {

constexpr QPointF lensCentre(10, 10);
constexpr double lensRadius = 6.5;
constexpr double ringWidth = 1.8;
constexpr double handleWidth = 3.5;
constexpr QPointF handleEnd(20.5, 20.5);
constexpr double plusArm = 3.2;
// A white rim around every stroke keeps the glass visible on dark pictures.
constexpr double halo = 2;

QPointF handleStart()
{
    // The sine and cosine of 45°: the handle leaves the ring at its lower right, at about (14.6,
    // 14.6).
    constexpr double diagonal = 0.70710678118654752;
    return lensCentre + QPointF(lensRadius * diagonal, lensRadius * diagonal);
}

// `widen` is added to the whole pen width, so half of it shows on each side: a halo of 2 leaves a
// rim of 1.
void strokeGlass(QPainter& painter, const QColor& color, double widen)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, ringWidth + widen, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(lensCentre, lensRadius, lensRadius);
    painter.setPen(QPen(color, handleWidth + widen, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(handleStart(), handleEnd);
}

void draw(QPainter& painter, const QRectF&)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // Back to front: the white rim, the nearly opaque glass, then the black strokes, which the
    // glass would otherwise pale.
    strokeGlass(painter, Qt::white, halo);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.drawEllipse(lensCentre, lensRadius, lensRadius);
    strokeGlass(painter, Qt::black, 0);
    painter.setPen(QPen(Qt::black, ringWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(lensCentre - QPointF(plusArm, 0), lensCentre + QPointF(plusArm, 0));
    painter.drawLine(lensCentre - QPointF(0, plusArm), lensCentre + QPointF(0, plusArm));
}

} // namespace

QPoint hotSpot()
{
    return lensCentre.toPoint();
}

QImage picture(qreal devicePixelRatio)
{
    return DrawnImage{QSizeF(side, side), QString(), draw}.render(devicePixelRatio);
}

QCursor make(qreal devicePixelRatio)
{
    // Cursors live on the main thread, like the widgets that show them.
    static std::map<qreal, QCursor> made;
    // Zero, negative and NaN ratios all share the cursor for 1.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    const auto found = made.find(ratio);
    if (found != made.end()) {
        return found->second;
    }
    const QCursor cursor(QPixmap::fromImage(picture(ratio)), hotSpot().x(), hotSpot().y());
    return made.emplace(ratio, cursor).first->second;
}

bool isZoomIn(const QCursor& cursor)
{
    // The shape is tested first because a standard cursor has no pixmap to take a ratio from.
    // Bitmap cursors compare by their pixmap's identity, so one drawn separately would not be
    // equal.
    return cursor.shape() == Qt::BitmapCursor && cursor == make(cursor.pixmap().devicePixelRatio());
}

} // namespace tf::kit::ZoomCursor
