/*
 * Reports left and right mouse presses anywhere in the application to a handler, with the widget
 * first hit and the screen position. install() and remove() add and take off an application-wide
 * event filter and may be repeated; the destructor removes it too.
 */
#include "app/detail/card/ClickWatch.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace tf::app::detail {

ClickWatch::ClickWatch(Handler handler, QObject* parent) : QObject(parent), handler_(std::move(handler)) {}

ClickWatch::~ClickWatch()
{
    remove();
}

void ClickWatch::install()
{
    if (!installed_ && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        installed_ = true;
    }
}

void ClickWatch::remove()
{
    if (installed_ && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
    installed_ = false;
}

// Returns false on each path, so a watched press still reaches its widget.
bool ClickWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType()) {
        return false;
    }
    const auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() != Qt::LeftButton && press->button() != Qt::RightButton) {
        return false;
    }
    // A press reaches the filter again for each parent it propagates to;
    // only the widget it was first sent to counts.
    const Seen seen{press->timestamp(), press->globalPosition().toPoint(), press->button()};
    if (last_ && *last_ == seen) {
        return false;
    }
    // Stored before the handler runs, so a repeat arriving during the call is dropped as well.
    last_ = seen;
    if (handler_) {
        handler_(static_cast<QWidget*>(watched), seen.at);
    }
    return false;
}

} // namespace tf::app::detail
