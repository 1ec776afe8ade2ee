/*
 * Draws a button from one of two images, chosen by whether the tracker reports hovering. The image
 * setters and hover changes all end in refresh, which updates the accessible name and repaints.
 */
#include "app/detail/related/HoverSymbolButton.h"

#include "app/views/controls/HoverTracker.h"

#include <QPainter>

namespace tf::app::detail {

HoverSymbolButton::HoverSymbolButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    tracker_ = new HoverTracker(this, HoverTracker::Scope::activeWindow, [this](bool) { refresh(); });
}

void HoverSymbolButton::setRest(const kit::DrawnImage& image)
{
    rest_ = image;
    refresh();
}

void HoverSymbolButton::setHover(const kit::DrawnImage& image)
{
    hover_ = image;
    refresh();
}

void HoverSymbolButton::setCircle(const QColor& color)
{
    circle_ = color;
    update();
}

bool HoverSymbolButton::hovering() const
{
    return tracker_->hovering();
}

const kit::DrawnImage& HoverSymbolButton::shown() const
{
    // Without a hover image the rest image stays, though the circle is still painted behind it.
    return hovering() && !hover_.isNull() ? hover_ : rest_;
}

QSize HoverSymbolButton::sizeHint() const
{
    const QSizeF size = rest_.isNull() ? QSizeF(13, 13) : rest_.size;
    // Adds 4 pixels on each side: a 13-pixel image gives 21 by 21.
    return size.toSize() + QSize(8, 8);
}

void HoverSymbolButton::refresh()
{
    // The name follows the shown image, so one set from outside lasts only until the next refresh.
    setAccessibleName(shown().description);
    update();
}

void HoverSymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hovering()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(circle_);
        painter.drawEllipse(QRectF(rect()));
    }
    const kit::DrawnImage& image = shown();
    if (!image.isNull()) {
        QRectF target(QPointF(0, 0), image.size);
        target.moveCenter(QRectF(rect()).center());
        image.draw(painter, target);
    }
}

} // namespace tf::app::detail
