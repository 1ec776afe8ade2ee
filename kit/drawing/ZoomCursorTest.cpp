/*
 * Samples the zoom cursor's picture at several pixel ratios, then checks the cursor made from it
 * and that a standard cursor is not taken for it.
 */
#include "kit/drawing/ZoomCursor.h"

#include <QPixmap>

#include <gtest/gtest.h>

using namespace tf::kit;

namespace {

// The pixel under a point given in device-independent pixels.
QColor at(const QImage& image, QPointF point)
{
    const qreal ratio = image.devicePixelRatio();
    // The product is cut to a whole pixel: 12.5 at ratio 1.5 is 18.75, so pixel 18.
    return image.pixelColor(int(point.x() * ratio), int(point.y() * ratio));
}

} // namespace

TEST(ZoomCursor, AGlassWithAPlusAtEveryRatioPointingWithItsLens)
{
    for (const qreal ratio : {1.0, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(ratio);
        const QImage image = ZoomCursor::picture(ratio);
        EXPECT_EQ(image.size(), QSize(qRound(24 * ratio), qRound(24 * ratio)));
        EXPECT_EQ(image.devicePixelRatio(), ratio);

        EXPECT_LT(at(image, ZoomCursor::hotSpot()).lightness(), 80) << "the plus crosses at the hot spot";
        // The point lies 2.5 right of and above the centre, about 3.5 away: inside the ring of
        // radius 6.5 and clear of both arms.
        EXPECT_GT(at(image, {12.5, 7.5}).lightness(), 220) << "clear glass beside the plus";
        EXPECT_GT(at(image, {12.5, 7.5}).alpha(), 220);
        EXPECT_LT(at(image, {17.5, 17.5}).lightness(), 80) << "the handle";
        EXPECT_GT(at(image, {17.5, 17.5}).alpha(), 220);
        // The handle runs to the lower right, so the other two corners of that diagonal stay
        // empty.
        EXPECT_EQ(at(image, {1, 22}).alpha(), 0);
        EXPECT_EQ(at(image, {22, 1}).alpha(), 0);

        const QCursor cursor = ZoomCursor::make(ratio);
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
        EXPECT_EQ(cursor.hotSpot(), QPoint(10, 10));
        EXPECT_EQ(cursor.pixmap().devicePixelRatio(), ratio);
        EXPECT_EQ(cursor.pixmap().size(), image.size());
        EXPECT_TRUE(ZoomCursor::isZoomIn(cursor));
        // Holds only because the cursor is kept; a second drawing would have another pixmap.
        EXPECT_EQ(cursor, ZoomCursor::make(ratio));
    }
    EXPECT_FALSE(ZoomCursor::isZoomIn(QCursor(Qt::PointingHandCursor)));
}
