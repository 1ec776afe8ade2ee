#pragma once

#include "app/automation/ScriptCommands.h"

#include <QJsonObject>

#include <map>

namespace tf::app {

class TaskDetailViewController;

// Pictures and measures of the main window's detail pane: the pane and its
// header as PNG files at two pixels a point, where the title is inked, and
// the widths of its sections. Without a pane they do nothing.
namespace DetailShotSteps {

const std::map<QString, ScriptCommands::Body>& bodies();

// The pane's width facts as one record of the report.
QJsonObject widthRecord(TaskDetailViewController& pane);

} // namespace DetailShotSteps
} // namespace tf::app
