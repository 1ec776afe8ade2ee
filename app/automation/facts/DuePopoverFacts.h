#pragma once

#include <QJsonObject>
#include <QJsonValue>

namespace tf::kit {
class Popover;
}

namespace tf::app {

class MainWindowController;

// The When popover as it stands: {"open": false} unless it is shown with
// its own content, else its size, the due and today days of the shown
// month, the day count, repeat, reminder and shortcut titles. Main thread
// only; changes nothing.
QJsonValue duePopoverFacts(MainWindowController& controller);

namespace DuePopoverFacts {
QJsonObject of(const kit::Popover* popover);
}

} // namespace tf::app
