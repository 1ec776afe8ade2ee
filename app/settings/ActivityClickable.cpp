/*
 * Turns a left press and release into one call of a stored handler, and shows the hand cursor only
 * while there is one.
 */
#include "app/settings/ActivityClickable.h"

#include <QMouseEvent>

namespace tf::app {

ActivityClickable::ActivityClickable(QWidget* parent) : QWidget(parent) {}

void ActivityClickable::setOnClick(std::function<void()> onClick)
{
    onClick_ = std::move(onClick);
    if (onClick_) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
}

void ActivityClickable::mousePressEvent(QMouseEvent* event)
{
    // Accepting keeps the press from travelling on to the parent widget.
    event->accept();
}

void ActivityClickable::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick_) {
        // The handler may rebuild the feed, and this view with it.
        const std::function<void()> click = onClick_;
        // This has to stay the last step: the object may be gone when it returns, while the local
        // copy keeps the running handler alive.
        click();
    }
}

} // namespace tf::app
