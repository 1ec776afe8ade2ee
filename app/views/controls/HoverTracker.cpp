/*
 * Turns a control's enter, leave, activation and reparenting events into one hover flag. The event
 * filter and the application-state signal both go through set, which drops repeats, stores the new
 * state and then calls the owner's callback.
 */
#include "app/views/controls/HoverTracker.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

namespace tf::app {

HoverTracker::HoverTracker(QWidget* control, Scope scope, std::function<void(bool)> changed)
    : QObject(control), control_(control), scope_(scope), changed_(std::move(changed))
{
    control->installEventFilter(this);
    if (scope_ == Scope::application) {
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive) {
                set(false);
            }
        });
    }
}

// Turning tracking back on does not look at the pointer: a hover starts again at the next Enter or
// window activation that set accepts.
void HoverTracker::setTracking(bool tracking)
{
    tracking_ = tracking;
    if (!tracking_) {
        hovering_ = false;
    }
}

bool HoverTracker::active() const
{
    if (scope_ == Scope::application) {
        return QGuiApplication::applicationState() == Qt::ApplicationActive;
    }
    return control_ && control_->window()->isActiveWindow();
}

bool HoverTracker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != control_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::Enter:
        if (active()) {
            set(true);
        }
        break;
    // The pointer may already rest on the control when its window becomes active, and no new Enter
    // need follow, so underMouse is asked instead.
    case QEvent::WindowActivate:
        if (scope_ == Scope::activeWindow && control_->underMouse()) {
            set(true);
        }
        break;
    case QEvent::Leave:
    // This arrives before the move, so the callback runs while the control still has its old
    // parent.
    case QEvent::ParentAboutToChange:
        set(false);
        break;
    case QEvent::WindowDeactivate:
        if (scope_ == Scope::activeWindow) {
            set(false);
        }
        break;
    default:
        break;
    }
    // False passes the event on, so the control still handles it itself.
    return false;
}

void HoverTracker::set(bool hovering)
{
    if (!tracking_ || hovering == hovering_) {
        return;
    }
    // Stored before the call, so a callback that asks hovering() gets the new state;
    // HoverImageButton relies on this.
    hovering_ = hovering;
    if (changed_) {
        changed_(hovering_);
    }
}

} // namespace tf::app
