#pragma once

#include <QJsonObject>
#include <QString>

#include <vector>

class QWidget;

namespace tf::app {

class MainWindowController;
class TaskListViewController;

// Where the list header's controls sit and whether a click reaches them.
// Distances are from the top of the window's content view. Main thread
// only; a missing window or view gives the empty map.
namespace HeaderFacts {

struct Control {
    QString name;
    QWidget* view = nullptr;
};

// "share", "more" and "avatar" (the first avatar): each frame's height, 0
// for a hidden view.
QJsonObject headerHeights(const TaskListViewController& tasks);

// {"reaches", "in_top_row"} per shown control: whether a click at its
// centre lands on it, and whether that centre lies above the content
// layout area, in the row of the window's bars.
QJsonObject headerClicks(const MainWindowController& controller);
QJsonObject headerClicks(QWidget* window, const std::vector<Control>& controls);

// The vertical centre of each control shown in the window.
QJsonObject headerCenters(const MainWindowController& controller);
QJsonObject headerCenters(QWidget* window, const std::vector<Control>& controls);

// The top edge of the list's title field; 0 without a window.
double listTitleTop(const MainWindowController& controller);

} // namespace HeaderFacts
} // namespace tf::app
