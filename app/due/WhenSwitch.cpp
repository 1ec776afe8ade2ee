/*
 * Draws a switch from two values, on_ and fill_, whose setters ask for a repaint only on a real
 * change. trackRect places the track in the widget and knobRect places the knob in that track;
 * paintEvent then draws track, shadow and knob in this order, each over the last.
 */
#include "app/due/WhenSwitch.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace tf::app {

WhenSwitch::WhenSwitch(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void WhenSwitch::setOn(bool on)
{
    if (on_ != on) {
        on_ = on;
        update();
    }
}

void WhenSwitch::setFill(const QColor& color)
{
    if (fill_ != color) {
        fill_ = color;
        update();
    }
}

QRectF WhenSwitch::trackRect() const
{
    // A height of 34 gives (34 - 20) / 2 = 7 above and below; dividing by 2.0 keeps the half pixel
    // of an odd height.
    const double inset = (height() - trackHeight) / 2.0;
    return QRectF(rect()).adjusted(0, inset, 0, -inset);
}

QRectF WhenSwitch::knobRect() const
{
    const QRectF track = trackRect();
    // At a width of 36 the knob starts at 36 - 16 - 2 = 18 when on, and at 2 when off.
    const double x = on_ ? track.right() - knob - knobInset : track.left() + knobInset;
    return {x, track.top() + knobInset, double(knob), double(knob)};
}

void WhenSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill_);
    painter.drawRoundedRect(trackRect(), trackHeight / 2.0, trackHeight / 2.0);

    // A soft shadow one pixel below the knob: black at a quarter, fading over
    // two pixels past its edge.
    const QRectF k = knobRect();
    const QPointF shadowCentre = k.center() + QPointF(0, 1);
    const double reach = knob / 2.0 + 2;
    QRadialGradient shadow(shadowCentre, reach);
    // With a knob of 16 the reach is 10, so full strength lasts to (8 - 2) / 10 = 0.6 of it.
    shadow.setColorAt((knob / 2.0 - 2) / reach, QColor(0, 0, 0, 64));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    painter.save();
    painter.setBrush(shadow);
    painter.drawEllipse(shadowCentre, reach, reach);
    painter.restore();

    painter.setBrush(Qt::white);
    painter.drawEllipse(k);
}

} // namespace tf::app
