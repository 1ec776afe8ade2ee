/*
 * Draws an icon from SVG bytes kept in memory, the same for every mode and state. Pixmaps are made
 * by running paint() on a transparent image.
 */
#include "kit/desktop/SvgIconEngine.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace tf::kit {

SvgIconEngine::SvgIconEngine(QByteArray svg) : svg_(std::move(svg)) {}

void SvgIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State)
{
    // Parsed anew on each call, so the bytes are the engine's only state and a clone needs nothing
    // else.
    QSvgRenderer renderer(svg_);
    renderer.render(painter, QRectF(rect));
}

QPixmap SvgIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap SvgIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    const QSize pixels = size * scale;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, which would show wherever the drawing leaves gaps.
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is converted.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(&painter, QRect(QPoint(0, 0), pixels), mode, state);
    }
    QPixmap out = QPixmap::fromImage(image);
    out.setDevicePixelRatio(scale);
    return out;
}

QIconEngine* SvgIconEngine::clone() const
{
    return new SvgIconEngine(svg_);
}

bool SvgIconEngine::isNull()
{
    return svg_.isEmpty();
}

QString SvgIconEngine::key() const
{
    return QStringLiteral("tfsvg");
}

} // namespace tf::kit
