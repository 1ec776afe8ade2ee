#pragma once

#include "app/automation/ScriptCommands.h"

#include <map>
#include <optional>
#include <vector>

namespace tf::app {

class CommandBarPanel;

// The steps on the command bar: open it and search, run a result by its id
// or by the text its row shows, press its field's keys, and click outside
// it or on the dimmed window behind it.
namespace CommandBarSteps {

const std::map<QString, ScriptCommands::Body>& bodies();

// The first shown result with that id, or whose row shows that text.
std::optional<int> resultIndex(const QString& id, const CommandBarPanel& bar);
std::optional<int> resultIndexWithText(const QString& text, const CommandBarPanel& bar);

} // namespace CommandBarSteps
} // namespace tf::app
