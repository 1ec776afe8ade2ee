/*
 * Keeps the latest frame its sink reports and paints it on request, since repaints also come
 * between frames.
 */
#include "kit/desktop/VideoSurface.h"

#include <QPainter>
#include <QVideoSink>

namespace tf::kit {

VideoSurface::VideoSurface(QWidget* parent) : QWidget(parent), sink_(new QVideoSink(this))
{
    // Qt no longer clears the background, so paintEvent() has to cover the whole rectangle; its
    // black fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        frame_ = frame;
        update();
    });
}

void VideoSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!frame_.isValid()) {
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QVideoFrame::PaintOptions options;
    options.backgroundColor = Qt::black;
    options.aspectRatioMode = Qt::KeepAspectRatio;
    frame_.paint(&painter, QRectF(rect()), options);
}

} // namespace tf::kit
