/*
 * Paints a gradient from clear to the set colour, with solid colour below it.
 */
#include "app/detail/card/FadeView.h"

#include <QLinearGradient>
#include <QPainter>

namespace tf::app::detail {

FadeView::FadeView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void FadeView::setColor(const QColor& color)
{
    if (color_ != color) {
        color_ = color;
        update();
    }
}

void FadeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // In a view 20 pixels high the gradient runs over those 20 and the solid part is empty.
    const int h = qMin(height(), fadeHeight);
    // The same colour at zero alpha, so only the opacity changes along the gradient.
    QColor clear = color_;
    clear.setAlphaF(0);
    QLinearGradient gradient(0, 0, 0, h);
    gradient.setColorAt(0, clear);
    gradient.setColorAt(1, color_);
    painter.fillRect(QRectF(0, 0, width(), h), gradient);
    painter.fillRect(QRectF(0, h, width(), qMax(height() - h, 0)), color_);
}

} // namespace tf::app::detail
