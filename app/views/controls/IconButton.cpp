/*
 * Paints a rounded wash and then the icon over it, with the wash's strength read from the hover
 * tracker at paint time. The tracker's callback only asks for a repaint.
 */
#include "app/views/controls/IconButton.h"

#include "app/views/controls/ButtonFace.h"
#include "app/views/controls/HoverTracker.h"
#include "kit/desktop/DesktopColors.h"

#include <QPainter>

namespace tf::app {

IconButton::IconButton(QWidget* parent)
    : QAbstractButton(parent), hover_(new HoverTracker(this, HoverTracker::Scope::activeWindow, [this](bool) {
          update();
      }))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

bool IconButton::hovering() const
{
    return hover_->hovering();
}

QSize IconButton::sizeHint() const
{
    // Leaves 4 pixels on each side of the icon: an icon size of 16 by 16 hints 24 by 24.
    return iconSize() + QSize(8, 8);
}

void IconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor wash = kit::DesktopColors::label();
    wash.setAlphaF(hovering() ? 0.12f : 0.05f);
    const QRectF shape = QRectF(rect()).adjusted(1, 1, -1, -1);
    // The key must hold whatever can change the drawing below: the colour with its alpha, which
    // differs between rest and hover, and the shape's size. The corner radius is fixed, so it is
    // left out.
    washLayer_.paint(painter, rect(), kit::FillLayer::keyOf(wash, {shape.width(), shape.height()}),
                     [&](QPainter& into) {
                         into.setRenderHint(QPainter::Antialiasing);
                         into.setPen(Qt::NoPen);
                         into.setBrush(wash);
                         into.drawRoundedRect(shape, 5, 5);
                     });
    ButtonFace::drawIcon(painter, *this, rect());
}

} // namespace tf::app
