/*
 * Fills a line one pixel high in a stored colour across the widget, and asks for a repaint only
 * when that colour changes.
 */
#include "app/views/controls/Hairline.h"

#include "kit/desktop/DesktopColors.h"

#include <QPainter>

namespace tf::app {

Hairline::Hairline(QWidget* parent) : QWidget(parent), color_(kit::DesktopColors::separator())
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(1);
}

void Hairline::setColor(const QColor& color)
{
    if (color_ != color) {
        color_ = color;
        update();
    }
}

void Hairline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // At the fixed height of 1 the line's top is (1 - 1) * 0.5 = 0; a height of 5 would put it at
    // 2.
    painter.fillRect(QRectF(0, (height() - 1) * 0.5, width(), 1), color_);
}

} // namespace tf::app
