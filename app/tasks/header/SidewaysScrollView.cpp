/*
 * A frameless scroll area without bars that turns the vertical notches of a mouse wheel into
 * sideways steps and leaves other vertical scrolling to its parent.
 */
#include "app/tasks/header/SidewaysScrollView.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace tf::app {

SidewaysScrollView::SidewaysScrollView(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

void SidewaysScrollView::setStrip(QWidget* strip)
{
    setWidget(strip);
    strip->setAutoFillBackground(false);
}

void SidewaysScrollView::wheelEvent(QWheelEvent* event)
{
    const QPoint angle = event->angleDelta();
    if (std::abs(angle.x()) >= std::abs(angle.y())) {
        QScrollArea::wheelEvent(event);
        return;
    }
    // How far the strip is wider than the viewport; zero without a strip or when it fits.
    const int room = std::max((widget() ? widget()->width() : 0) - viewport()->width(), 0);
    if (event->pixelDelta().isNull() && room > 0) {
        // A notch is 120 eighths of a degree: one line, ten pixels sideways.
        const double lines = angle.y() / 120.0;
        // One notch down gives -1 line, so a value of 25 becomes 35, or 30 if the room is only 30.
        const int x = std::clamp(static_cast<int>(std::lround(horizontalScrollBar()->value() - 10 * lines)), 0, room);
        horizontalScrollBar()->setValue(x);
        event->accept();
        return;
    }
    event->ignore();
}

} // namespace tf::app
