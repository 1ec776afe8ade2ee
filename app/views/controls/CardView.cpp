/*
 * Paints a rounded card with a hairline border and keeps its shadow as the widget's graphics
 * effect. No member holds that effect: `shadow()` reads it back from the widget, so the two can't
 * disagree. Colour changes only repaint, while the radius and `shadowed` setters also go through
 * `updateShadow()`.
 */
#include "app/views/controls/CardView.h"

#include "kit/desktop/DesktopColors.h"
#include "kit/drawing/BottomUp.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>

namespace tf::app {

CardView::CardView(QWidget* parent)
    : QWidget(parent), fill_(kit::DesktopColors::textBackground()), border_(kit::DesktopColors::separator())
{
}

void CardView::setFill(const QColor& color)
{
    fill_ = color;
    update();
}

void CardView::setBorder(const QColor& color)
{
    border_ = color;
    update();
}

void CardView::setRadius(double radius)
{
    radius_ = radius;
    update();
    updateShadow();
}

void CardView::setShadowed(bool shadowed)
{
    if (shadowed == shadowed_) {
        return;
    }
    shadowed_ = shadowed;
    updateShadow();
}

QGraphicsDropShadowEffect* CardView::shadow() const
{
    return qobject_cast<QGraphicsDropShadowEffect*>(graphicsEffect());
}

// The effect shades what the card paints, so the shadow takes the card's
// rounded shape and follows its bounds on every resize by itself.
void CardView::updateShadow()
{
    if (!shadowed_) {
        // Qt deletes the installed effect here, so a pointer got earlier from `shadow()` is dead
        // afterwards.
        setGraphicsEffect(nullptr);
        return;
    }
    QGraphicsDropShadowEffect* effect = shadow();
    if (!effect) {
        // The widget takes ownership; later calls adjust this effect instead of making another.
        effect = new QGraphicsDropShadowEffect;
        setGraphicsEffect(effect);
    }
    QColor color(Qt::black);
    color.setAlphaF(shadowLook_.opacity);
    effect->setColor(color);
    effect->setBlurRadius(shadowLook_.radius);
    // The look counts upwards and Qt downwards, so −1 becomes an offset of +1.
    effect->setOffset(0, kit::BottomUp::dy(shadowLook_.y));
}

void CardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border_, 0.5));
    painter.setBrush(fill_);
    // The half-pixel inset keeps the whole border stroke inside the widget, where it isn't
    // clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
}

} // namespace tf::app
