/*
 * An event filter owned by the watched window stores the process time of the run's first paint.
 */
#include "app/automation/FirstPaintWatch.h"

#include "app/automation/RunRecords.h"
#include "platform/process/ProcessClock.h"

#include <QEvent>
#include <QWidget>

namespace tf::app {

FirstPaintWatch::FirstPaintWatch(QWidget& window) : QObject(&window)
{
    window.installEventFilter(this);
}

void FirstPaintWatch::watch(QWidget& window)
{
    new FirstPaintWatch(window);
}

bool FirstPaintWatch::eventFilter(QObject* watched, QEvent* event)
{
    // Only an empty record is filled, so later paints keep the first time.
    if (event->type() == QEvent::Paint && !RunRecords::firstPaintMs()) {
        RunRecords::firstPaintMs() = ProcessClock::msecsSinceStart();
        watched->removeEventFilter(this);
        // Not a plain delete, as this object's own filter is still running.
        deleteLater();
    }
    return false;
}

} // namespace tf::app
