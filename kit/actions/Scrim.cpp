/*
 * Covers the parent window with a translucent child that paints the scrim colour, and follows the
 * window's size through an event filter.
 */
#include "kit/actions/Scrim.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tf::kit {

Scrim::Scrim(QWidget* window, QColor color) : QWidget(window), color_(color)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(window->rect());
    // A child is not resized along with its parent, so the window's resize events are watched.
    window->installEventFilter(this);
}

void Scrim::setColor(QColor color)
{
    color_ = color;
    update();
}

void Scrim::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(shape, color_);
}

void Scrim::mousePressEvent(QMouseEvent* event)
{
    // Accepting keeps the press from reaching the window beneath.
    event->accept();
    emit clicked();
}

bool Scrim::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tf::kit
