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

QRectF FillImageView::fillRect(const QSizeF& image, const QRectF& bounds)
{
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
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(rect());
    painter.drawImage(target, image_);
}

} // namespace tf::app::detail
