#pragma once

#include <QPointer>
#include <QString>

class QWidget;

namespace tf::kit {
class Popover;
} // namespace tf::kit

namespace tf::app {

class AppModel;

// What a list's history popover becomes when it is dragged away: a history
// window of that list (with a panel of its own) at the popover's content
// size, or no window when the list is gone, so that the popover stays.
class HistoryTearOff {
public:
    HistoryTearOff(AppModel& model, QString listID);

    QWidget* detachableWindow(kit::Popover& popover) const;
    // The popover's window factory.
    QWidget* operator()(kit::Popover& popover) const { return detachableWindow(popover); }

private:
    QPointer<AppModel> model_;
    QString list_;
};

} // namespace tf::app
