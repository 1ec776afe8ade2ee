#include "kit/drawing/FillLayer.h"

#include <QColor>
#include <QPainter>
#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tf::kit {
namespace {

bool whole(qreal value)
{
    return value == std::round(value);
}

// The pixels per coordinate when the painter maps its coordinates onto
// device pixels by one scale and a shift by whole pixels, and blends as it
// always does; none otherwise. (A widget rendered into an image paints at
// the image's ratio, not its screen's.)
std::optional<qreal> exactRatio(const QPainter& painter, const QRectF& bounds)
{
    const QTransform t = painter.deviceTransform();
    const qreal ratio = t.m11();
    const bool exact = t.type() <= QTransform::TxScale && ratio > 0 && t.m22() == ratio && whole(t.dx())
                       && whole(t.dy()) && whole(bounds.x() * ratio) && whole(bounds.y() * ratio)
                       && painter.opacity() == 1.0 && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    return exact ? std::optional<qreal>(ratio) : std::nullopt;
}

QImage drawnLayer(const QRectF& bounds, qreal ratio, const FillLayer::Draw& draw)
{
    const QSize pixels(int(std::ceil(bounds.width() * ratio)), int(std::ceil(bounds.height() * ratio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return image;
    }
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // An opaque or Source fill is blended span by span on this thread.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.translate(-bounds.topLeft());
    draw(painter);
    return image;
}

// Device rows of one strip: with a few clip rectangles a row, fewer than the
// 96 spans from which Qt splits a fill.
constexpr int stripRows = 24;

} // namespace

void FillLayer::paint(QPainter& painter, const QRectF& bounds, const QString& key, const Draw& draw)
{
    const auto direct = [&] {
        painter.save();
        draw(painter);
        painter.restore();
    };
    const std::optional<qreal> exact = exactRatio(painter, bounds);
    if (bounds.isEmpty() || !exact) {
        direct();
        return;
    }
    if (key != key_ || bounds != bounds_ || image_.devicePixelRatio() != *exact || image_.isNull()) {
        image_ = drawnLayer(bounds, *exact, draw);
        key_ = key;
        bounds_ = bounds;
    }
    if (image_.isNull()) {
        direct();
        return;
    }
    lay(painter, bounds.topLeft(), image_);
}

void FillLayer::lay(QPainter& painter, const QPointF& at, const QImage& image)
{
    const qreal ratio = image.devicePixelRatio();
    const int ratioRows = std::max(1, int(std::lround(ratio)));
    const int strip = std::max(ratioRows, stripRows / ratioRows * ratioRows);
    for (int top = 0; top < image.height(); top += strip) {
        const int rows = std::min(strip, image.height() - top);
        painter.drawImage(QRectF(at.x(), at.y() + top / ratio, image.width() / ratio, rows / ratio), image,
                          QRectF(0, top, image.width(), rows));
    }
}

QString FillLayer::keyOf(const QColor& color, std::initializer_list<qreal> numbers)
{
    QStringList parts{QString::number(quint64(color.rgba64()), 16)};
    for (const qreal number : numbers) {
        parts.append(QString::number(number, 'g', 17));
    }
    return parts.join(QLatin1Char('/'));
}

} // namespace tf::kit
