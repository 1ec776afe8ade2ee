/*
 * Feeds a frame of one colour to the surface's sink and checks the pixels of a grab of the widget,
 * before and after the frame arrives. No event loop runs: the sink's signal reaches the surface
 * directly, and grab() paints at once.
 */
#include "kit/desktop/VideoSurface.h"

#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <gtest/gtest.h>

using namespace tf::kit;

namespace {

QVideoFrame solidFrame(QSize size, const QColor& color)
{
    QVideoFrame frame(QVideoFrameFormat(size, QVideoFrameFormat::Format_BGRA8888));
    if (frame.map(QVideoFrame::WriteOnly)) {
        for (int y = 0; y < size.height(); ++y) {
            // Rows are stepped by bytesPerLine(), which may be more than four bytes a pixel times
            // the width.
            auto* row = reinterpret_cast<quint32*>(frame.bits(0) + y * frame.bytesPerLine(0));
            std::fill(row, row + size.width(), color.rgba());
        }
        frame.unmap();
    }
    return frame;
}

} // namespace

TEST(VideoSurface, DrawsEachFrameLetterboxedInTheWidgetItself)
{
    VideoSurface surface;
    surface.resize(160, 60);
    EXPECT_EQ(surface.grab().toImage().pixelColor(80, 30), QColor(Qt::black)) << "black before the first frame";

    // A frame of 4:3 in a wide view: full height, black bands left and right.
    surface.sink()->setVideoFrame(solidFrame({32, 24}, QColor(200, 40, 40)));
    EXPECT_TRUE(surface.frame().isValid());
    const QImage shown = surface.grab().toImage();
    const qreal ratio = shown.devicePixelRatio();
    // Positions are given in widget units, while the grabbed image has device pixels.
    const auto at = [&](int x, int y) { return shown.pixelColor(int(x * ratio), int(y * ratio)); };
    // 32x24 grows by 60 / 24 = 2.5 to 80x60 and covers x from 40 to 120, so 45 and 115 lie just
    // inside.
    for (const QPoint inside : {QPoint(80, 30), QPoint(45, 2), QPoint(115, 57)}) {
        const QColor c = at(inside.x(), inside.y());
        EXPECT_NEAR(c.red(), 200, 8) << inside.x() << "," << inside.y();
        EXPECT_NEAR(c.green(), 40, 8);
    }
    for (const QPoint band : {QPoint(5, 30), QPoint(154, 30)}) {
        EXPECT_EQ(at(band.x(), band.y()), QColor(Qt::black)) << band.x();
    }

    // Widgets laid over it are drawn over the video: nothing here is a
    // native window of its own.
    EXPECT_FALSE(surface.testAttribute(Qt::WA_NativeWindow));
    EXPECT_TRUE(surface.findChildren<QWidget*>().isEmpty());
}
