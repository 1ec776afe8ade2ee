/*
 * Strokes an ellipse in a stored colour, clipped to a path when one is set. Both setters ask for a
 * repaint without comparing values.
 */
#include "app/views/controls/PresenceRing.h"

#include <QPainter>

namespace tf::app {

const QColor& PresenceRing::here()
{
    static const QColor color = QColor::fromRgbF(0.2f, 0.78f, 0.35f, 1);
    return color;
}

const QColor& PresenceRing::idle()
{
    static const QColor color = QColor::fromRgbF(0.96f, 0.77f, 0.09f, 1);
    return color;
}

PresenceRing::PresenceRing(QWidget* parent) : QWidget(parent), color_(here())
{
    // Mouse events pass through the ring to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PresenceRing::setColor(const QColor& color)
{
    color_ = color;
    update();
}

void PresenceRing::setCutOut(const std::optional<QPainterPath>& shape)
{
    cutOut_ = shape;
    update();
}

void PresenceRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (cutOut_) {
        painter.setClipPath(*cutOut_);
    }
    painter.setPen(QPen(color_, 2));
    painter.setBrush(Qt::NoBrush);
    // A pen 2 wide reaches 1 pixel to either side of its path, so the inset keeps the stroke
    // inside: at 30 wide the path runs from 1 to 29 and the ink from 0 to 30.
    painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
}

} // namespace tf::app
