#pragma once

#include "app/automation/ScriptCommands.h"

#include <QList>

#include <map>

class QMenu;
class QWidget;

namespace tf::app {

class ActivityViewController;

// The steps on the activity feed under the bell: opening it, tearing it
// off into its window, counting its rows and running an item of its first
// row's menu.
namespace ActivitySteps {

const std::map<QString, ScriptCommands::Body>& bodies();

// The feed a window or popover shows, none when it shows another view.
ActivityViewController* feedOf(QWidget* holder);
// The menus of the feed's rows that have one, top to bottom.
QList<QMenu*> rowMenus(const ActivityViewController& feed);

} // namespace ActivitySteps
} // namespace tf::app
