/*
 * Strokes one path, down the left edge, round a corner and along the bottom, in a colour that
 * starts as the desktop's separator.
 */
#include "app/settings/ActivityConnector.h"

#include "kit/desktop/DesktopColors.h"

#include <QPainter>
#include <QPainterPath>

namespace tf::app {

ActivityConnector::ActivityConnector(QWidget* parent) : QWidget(parent), color_(kit::DesktopColors::separator())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ActivityConnector::setColor(const QColor& color)
{
    color_ = color;
    update();
}

void ActivityConnector::paintEvent(QPaintEvent*)
{
    const double maxX = width();
    // Half-pixel coordinates centre the one-pixel pen on a pixel row. With a height of 22, the
    // line runs straight to 13.5 and the corner ends at (8.5, 21.5).
    const double bottom = height() - 0.5;
    QPainterPath line(QPointF(0.5, 0));
    line.lineTo(0.5, bottom - 8);
    line.cubicTo(QPointF(0.5, bottom - 3.6), QPointF(4.1, bottom), QPointF(8.5, bottom));
    line.lineTo(maxX, bottom);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color_, 1));
    painter.drawPath(line);
}

} // namespace tf::app
