/*
 * Paints a push button from three colours and sizes it by its title. Each setter only stores a
 * colour and asks for a repaint, and the painting picks the fill from the button's state at that
 * moment. The title's width is cached until the text or the font changes.
 */
#include "app/signin/FilledButton.h"

#include "kit/desktop/DesktopColors.h"
#include "kit/desktop/SystemFonts.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace tf::app {

// pressedFill_ can copy fill_ because fill_ is declared before it.
FilledButton::FilledButton(const QString& title, QWidget* parent)
    : QAbstractButton(parent), fill_(kit::DesktopColors::controlAccent()), pressedFill_(fill_), ink_(Qt::white)
{
    setText(title);
    setFont(kit::SystemFonts::plain(14, QFont::DemiBold));
    setFixedHeight(buttonHeight);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::TabFocus);
}

void FilledButton::setFill(const QColor& color)
{
    fill_ = color;
    update();
}

void FilledButton::setPressedFill(const QColor& color)
{
    pressedFill_ = color;
    update();
}

void FilledButton::setInk(const QColor& color)
{
    ink_ = color;
    update();
}

QColor FilledButton::shownFill() const
{
    QColor color = isDown() ? pressedFill_ : fill_;
    // This replaces the colour's own alpha, so a translucent fill is drawn opaque while enabled.
    color.setAlphaF(isEnabled() ? 1.0f : 0.55f);
    return color;
}

QSize FilledButton::sizeHint() const
{
    if (titleWidth_ < 0 || measured_ != text()) {
        measured_ = text();
        titleWidth_ = fontMetrics().horizontalAdvance(measured_);
    }
    // 16 pixels on either side of the title.
    return {titleWidth_ + 32, buttonHeight};
}

void FilledButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        titleWidth_ = -1;
        updateGeometry();
    }
    QAbstractButton::changeEvent(event);
}

void FilledButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, shownFill());
    painter.setFont(font());
    painter.setPen(ink_);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    if (hasFocus()) {
        QColor ring = ink_;
        ring.setAlphaF(0.6f);
        painter.setPen(QPen(ring, 1.5));
        painter.setBrush(Qt::NoBrush);
        // The 1.5-pixel line runs from 1.75 to 3.25 pixels inside the edge, so the ring lies
        // wholly on the fill.
        painter.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), 6, 6);
    }
}

} // namespace tf::app
