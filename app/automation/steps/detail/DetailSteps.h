#pragma once

#include "app/automation/ScriptCommands.h"

#include <QStringList>

#include <map>

namespace tf::app {

// The steps on the detail pane of the selected to-do: focus, replace and
// extend its title, write, send and break lines in a comment, press the
// fields' Return, Escape and Tab, click and hover in the thread, run a
// comment's menu item, add a link, open the to-do's own file, hand the
// preview window on, and watch the motion from here on. Without a pane, a
// comment or a focused text each step does nothing.
namespace DetailSteps {

const std::map<QString, ScriptCommands::Body>& bodies();

// "menu" on a comment ("comment|text") or a page item ("page|title"):
// records the menu's titles under "where:which" and runs the item the
// third piece names, confirmations answered yes. Nothing found, or no such
// item: the step is recorded as skipped.
void menu(const ScriptCommands::Context& context, const QStringList& pieces, const QString& argument);

} // namespace DetailSteps
} // namespace tf::app
