#include "app/history/HistoryWindowController.h"

#include "kit/actions/Popover.h"

#include <QPointer>

namespace tf::app {

namespace {

QPointer<kit::Popover>& lastPopover()
{
    static QPointer<kit::Popover> popover;
    return popover;
}

} // namespace

kit::Popover* HistoryWindowController::shownPopover()
{
    return lastPopover().data();
}

void HistoryWindowController::setShownPopover(kit::Popover* popover)
{
    lastPopover() = popover;
}

void HistoryWindowController::closeAttachedPopover()
{
    // A torn-off popover has closed itself and handed its content to a window.
    kit::Popover* popover = shownPopover();
    if (popover && popover->isShown()) {
        popover->close();
    }
}

} // namespace tf::app
