/*
 * Paints a rounded chip and lets QLabel draw its text on top, widening the label's own size hints
 * by 14 pixels and fixing their height.
 */
#include "app/views/controls/ChipLabel.h"

#include <QPainter>

namespace tf::app {

ChipLabel::ChipLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
}

void ChipLabel::setFill(const QColor& color)
{
    fill_ = color;
    update();
}

QSize ChipLabel::sizeHint() const
{
    return {QLabel::sizeHint().width() + 14, intrinsicHeight};
}

QSize ChipLabel::minimumSizeHint() const
{
    return {QLabel::minimumSizeHint().width() + 14, intrinsicHeight};
}

void ChipLabel::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before QLabel opens its own, since a widget can have
        // only one active painter at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill_);
        painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    }
    QLabel::paintEvent(event);
}

} // namespace tf::app
