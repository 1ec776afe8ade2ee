/*
 * Draws the same translucent star twice over a noisy backdrop, once whole and once through the
 * bands, and requires equal images for each painter setup. The whole drawing is made before Qt's
 * pool is held, so it may use the pool freely.
 */
#include "kit/drawing/RowBands.h"

#include "testing/desktop/HeldGlobalPool.h"
#include "testing/desktop/NoisyBackdrop.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QRegion>
#include <QSize>

#include <cmath>
#include <string>

namespace tf::kit {
namespace {

using testing::HeldGlobalPool;
using testing::noisyBackdrop;

// A translucent five-pointed star with its outline: two fills over each
// other, the second partly over the first.
QPainterPath star(const QRectF& square)
{
    // Ten points alternate between the full radius and 0.4 of it, starting at the top: in a square
    // of 20 the radii are 10 and 4.
    QPolygonF points;
    for (int i = 0; i < 10; ++i) {
        const double radius = (i % 2 ? 0.4 : 1.0) * square.width() / 2;
        const double angle = M_PI * i / 5 - M_PI / 2;
        points << square.center() + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    QPainterPath path;
    path.addPolygon(points);
    path.closeSubpath();
    return path;
}

void drawStar(QPainter& painter, const QPainterPath& path, qreal outline)
{
    // Outline and fill share one translucent ink, so where they overlap the result is denser, and
    // a row drawn twice or missed would change the bytes.
    const QColor ink(30, 60, 230, 120);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, outline, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.setBrush(ink);
    painter.drawPath(path);
}

struct Painter {
    const char* name;
    qreal ratio;
    QPointF at;
    QRegion clip;
    qreal outline;
    bool banded;
};

const Painter painters[] = {
    {"at ratio 1", 1, {3, 5}, {}, 1.3, true},
    {"at ratio 2", 2, {3, 5}, {}, 1.3, true},
    {"at ratio 3", 3, {2, 1}, {}, 1.3, true},
    {"at ratio 2 moved by half a point", 2, {3.5, 4.5}, {}, 1.3, true},
    {"clipped to a region", 2, {3, 5}, QRegion(0, 0, 28, 12) + QRegion(4, 10, 9, 18), 1.3, true},
    {"with an outline thinner than a pixel", 1, {3, 5}, {}, 0.9, false},
    {"at part of a pixel", 1.5, {3, 5}, {}, 1.3, false},
};

QImage painted(const Painter& p, bool banded)
{
    QImage image = noisyBackdrop(QSize(28, 28), p.ratio);
    QPainter painter(&image);
    if (!p.clip.isEmpty()) {
        painter.setClipRegion(p.clip);
    }
    painter.translate(p.at);
    const QRectF square(0, 0, 20, 20);
    const QPainterPath path = star(square);
    if (banded) {
        // The outline reaches 0.65 beyond the square, half of 1.3, so the bounds are widened by 1.
        RowBands::paint(painter, square.adjusted(-1, -1, 1, 1), 3, p.outline,
                        [&](QPainter& into) { drawStar(into, path, p.outline); });
    } else {
        drawStar(painter, path, p.outline);
    }
    return image;
}

TEST(RowBands, ADrawingInBandsEndsWhileQtsPoolIsHeldWithTheBytesOfTheDrawingWhole)
{
    for (const Painter& p : painters) {
        SCOPED_TRACE(p.name);
        const QImage expected = painted(p, false);
        QImage image;
        {
            HeldGlobalPool held(p.banded ? 2000 : 50);
            image = painted(p, true);
            if (p.banded) {
                EXPECT_EQ(held.release(), 0);
            }
        }
        EXPECT_TRUE(image == expected);
    }
}

} // namespace
} // namespace tf::kit
