/*
 * Turns a drawing function into an icon or a bitmap. icon() puts a copy of the image into an icon
 * engine, which runs the drawing again for each rectangle it paints, while render() runs it once
 * into a new bitmap. Both hand the drawing a rectangle at the origin of the image's own size and
 * leave the scaling to the painter.
 */
#include "kit/drawing/DrawnImage.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace tf::kit {
namespace {

class DrawnIconEngine : public QIconEngine {
public:
    explicit DrawnIconEngine(DrawnImage image) : image_(std::move(image)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        // An empty size counts as null, so the divisions below never meet a zero width or height.
        if (image_.isNull()) {
            return;
        }
        painter->save();
        // Moved before it is scaled, so the corner itself is not scaled: a 10 × 10 image in a 20 ×
        // 20 rectangle at (4, 6) is drawn doubled from (4, 6). The two axes scale apart, so a
        // rectangle of another shape stretches the drawing.
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / image_.size.width(), rect.height() / image_.size.height());
        painter->setRenderHint(QPainter::Antialiasing);
        image_.draw(*painter, QRectF(QPointF(0, 0), image_.size));
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        const QSize pixels = size * scale;
        if (pixels.isEmpty()) {
            return {};
        }
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) {
            return {};
        }
        image.fill(Qt::transparent);
        {
            // In a block of its own, so that painting has ended before the image becomes a pixmap.
            QPainter painter(&image);
            paint(&painter, QRect(QPoint(0, 0), pixels), mode, state);
        }
        QPixmap out = QPixmap::fromImage(image);
        out.setDevicePixelRatio(scale);
        return out;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        return size;
    }

    QIconEngine* clone() const override { return new DrawnIconEngine(image_); }
    bool isNull() override { return image_.isNull(); }
    QString key() const override { return QStringLiteral("tfdrawn"); }

private:
    DrawnImage image_;
};

} // namespace

QIcon DrawnImage::icon() const
{
    // The icon owns the engine, and the engine its copy of the image, so the icon may outlive this
    // object.
    return QIcon(new DrawnIconEngine(*this));
}

QImage DrawnImage::render(qreal devicePixelRatio) const
{
    // Written as a negated comparison so that NaN is refused along with zero and negative ratios.
    if (isNull() || !(devicePixelRatio > 0)) {
        return {};
    }
    // Rounded to the nearest pixel: a width of 15 at ratio 1.25 is 18.75, so 19 pixels. A side
    // that rounds to 0 gives a null image below.
    const QSize pixels(int(std::lround(size.width() * devicePixelRatio)),
                       int(std::lround(size.height() * devicePixelRatio)));
    if (pixels.isEmpty()) {
        return {};
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return {};
    }
    // Set before the painter begins, so that the painter scales by it and the drawing keeps to
    // device-independent coordinates.
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, QRectF(QPointF(0, 0), size));
    return image;
}

} // namespace tf::kit
