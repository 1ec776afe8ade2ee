#pragma once

#include <QList>
#include <QStringList>

class QAction;
class QMenu;
class QWidget;

namespace tf::kit {
class ActionRouter;
class Responder;
} // namespace tf::kit

namespace tf::app {

// How steps use the menus they open, as a person would: the titles a
// person reads, and an item chosen only while its responder enables it.
// Main thread only.
namespace StepMenus {

// Tells `menu` it is about to show, as a person's right click does: its
// owner validates and titles its items then ("Star" or "Unstar").
void aboutToShow(QMenu& menu);

// The titles of the items that are not separators, in order.
QStringList titles(const QMenu& menu);

// Runs `item`: an item with a closure fires it; a routed item goes to
// `owner`, the pane that made the menu, when it answers the item's
// selector, else to the responder `router` finds from `window`. Nothing
// runs when no responder answers or the one that does disables the item.
// Whether it ran.
bool perform(QAction* item, kit::Responder* owner, kit::ActionRouter* router, QWidget* window);

// Whether `item` would run: the same responder's answer.
bool enabled(QAction* item, kit::Responder* owner, kit::ActionRouter* router, QWidget* window);

} // namespace StepMenus
} // namespace tf::app
