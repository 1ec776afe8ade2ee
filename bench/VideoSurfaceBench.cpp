// One decoded video frame drawn by the player's video surface against a
// plain Qt widget drawing the same picture, already in RGB, scaled into the
// same rectangle: in the preview card's box and across a full-HD screen.
// A frame must be drawn well inside the 33 ms a 30 fps video gives it.
//
//   build/release/bench/VideoSurfaceBench
#include "RatioReporter.h"

#include "kit/desktop/VideoSurface.h"
#include "platform/process/SmallBlocks.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <cstring>

namespace {

constexpr QSize frameSize(1920, 1080);

// A frame as a decoder gives it: planar YUV 4:2:0, a gradient of light.
QVideoFrame decodedFrame()
{
    QVideoFrame frame(QVideoFrameFormat(frameSize, QVideoFrameFormat::Format_YUV420P));
    if (frame.map(QVideoFrame::WriteOnly)) {
        for (int y = 0; y < frameSize.height(); ++y) {
            uchar* row = frame.bits(0) + y * frame.bytesPerLine(0);
            for (int x = 0; x < frameSize.width(); ++x) {
                row[x] = uchar((x + y) % 220 + 16);
            }
        }
        for (int plane = 1; plane < 3; ++plane) {
            std::memset(frame.bits(plane), plane == 1 ? 90 : 160, size_t(frame.mappedBytes(plane)));
        }
        frame.unmap();
    }
    return frame;
}

// What a plain widget does to show a picture: scale it into its rectangle.
class PlainPicture : public QWidget {
public:
    explicit PlainPicture(QImage image) : image_(std::move(image)) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.fillRect(rect(), Qt::black);
        const QSize shown = image_.size().scaled(size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown), image_);
    }

private:
    QImage image_;
};

void Surface(benchmark::State& state)
{
    const QSize area(int(state.range(0)), int(state.range(1)));
    tf::kit::VideoSurface surface;
    surface.resize(area);
    QImage target(area, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // A new frame each time, as in playback: a frame keeps its colours
        // once converted, and the conversion is part of the drawing.
        state.PauseTiming();
        surface.sink()->setVideoFrame(decodedFrame());
        state.ResumeTiming();
        surface.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

void PlainWidget(benchmark::State& state)
{
    const QSize area(int(state.range(0)), int(state.range(1)));
    PlainPicture plain(decodedFrame().toImage());
    plain.resize(area);
    QImage target(area, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        plain.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

BENCHMARK(Surface)->Args({360, 170})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(PlainWidget)->Args({360, 170})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    tf::bench::RatioReporter reporter("Video frames against a plain widget",
                                      {{"in the card's box", "Surface/360/170", "PlainWidget/360/170"},
                                       {"full screen", "Surface/1920/1080", "PlainWidget/1920/1080"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}
