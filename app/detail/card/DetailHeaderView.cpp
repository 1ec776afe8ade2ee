/*
 * Paints one flat shape with two rounded top corners and a square bottom. The setters ask for a
 * repaint when a value really changes, and the paint reads both fields afresh.
 */
#include "app/detail/card/DetailHeaderView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tf::app::detail {

DetailHeaderView::DetailHeaderView(QWidget* parent) : QWidget(parent) {}

void DetailHeaderView::setFill(const QColor& color)
{
    if (fill_ != color) {
        fill_ = color;
        update();
    }
}

void DetailHeaderView::setCornerRadius(double radius)
{
    if (radius_ != radius) {
        radius_ = radius;
        update();
    }
}

void DetailHeaderView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    // Half the shorter side is the most two corners can share: a 300 by 20 header with a radius of
    // 15 uses 10.
    const double r = std::clamp(radius_, 0.0, std::min(box.width(), box.height()) / 2);
    QPainterPath shape;
    shape.moveTo(box.left(), box.bottom() + 1);
    shape.lineTo(box.left(), box.top() + r);
    // Qt counts angles anticlockwise from three o'clock, so starting at 180 and sweeping -90
    // climbs from the left edge to the top.
    shape.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
    shape.lineTo(box.right() + 1 - r, box.top());
    shape.arcTo(QRectF(box.right() + 1 - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
    shape.lineTo(box.right() + 1, box.bottom() + 1);
    shape.closeSubpath();
    painter.fillPath(shape, fill_);
}

} // namespace tf::app::detail
