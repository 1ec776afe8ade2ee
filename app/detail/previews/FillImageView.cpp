/*
 * Paints one image so that it covers the view, with rounded corners. The setters store their value
 * and ask for a repaint; paintEvent gets the image's place from fillRect and uses the image as a
 * brush moved and scaled to that place.
 */
#include "app/detail/previews/FillImageView.h"

#include <QPainter>

#include <algorithm>

namespace tf::app::detail {

FillImageView::FillImageView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void FillImageView::setImage(const QImage& image)
{
    image_ = image;
    update();
}

void FillImageView::setCornerRadius(double radius)
{
    cornerRadius_ = radius;
    update();
}

// The larger of the two scales is taken, so neither side falls short. A 200 by 100 image in a 100
// by 100 view has scales 0.5 and 1; at 1 it spans -50 to 150 and loses 50 on each side.
QRectF FillImageView::fillRect(const QSizeF& image, const QRectF& bounds)
{
    // Written as negations so that a size that is not a number is refused too.
    if (!(image.width() > 0) || !(image.height() > 0)) {
        return {};
    }
    const double scale = std::max(bounds.width() / image.width(), bounds.height() / image.height());
    QRectF target(QPointF(0, 0), image * scale);
    target.moveCenter(bounds.center());
    return target;
}

void FillImageView::paintEvent(QPaintEvent*)
{
    const QSizeF logical = QSizeF(image_.size()) / std::max<qreal>(image_.devicePixelRatio(), 1);
    const QRectF target = fillRect(logical, QRectF(rect()));
    if (target.isEmpty()) {
        return;
    }
    // The picture is the fill of a rounded shape rather than clipped to it:
    // a clip cuts its corners in whole pixels.
    QBrush fill(image_);
    QTransform place;
    place.translate(target.x(), target.y());
    place.scale(target.width() / image_.width(), target.height() / image_.height());
    fill.setTransform(place);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
}

} // namespace tf::app::detail
