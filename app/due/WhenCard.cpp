#include "app/due/WhenCard.h"

#include <QPainter>
#include <QPainterPath>

namespace tf::app {

namespace {

QPainterPath shape(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, WhenCard::radius, WhenCard::radius);
    return path;
}

} // namespace

WhenCard::WhenCard(QWidget* parent) : QWidget(parent) {}

void WhenCard::setFill(const QColor& color)
{
    if (fill_ != color) {
        fill_ = color;
        update();
    }
}

void WhenCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape(rect()), fill_);
}

void WhenCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The children are cut by the mask; the card itself is painted smooth.
    setMask(QRegion(shape(rect()).toFillPolygon().toPolygon()));
}

} // namespace tf::app
