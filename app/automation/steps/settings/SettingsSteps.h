#pragma once

#include "app/automation/ScriptCommands.h"

#include <map>

namespace tf::app {

// The steps on the settings window: showing it on a tab, a tab at once,
// one synced setting, clicks on its segmented controls and theme cards
// (also right after a switch of tabs), a theme by its card, and closing it.
// Without a settings window only "settings", "settingsAtOnce" and
// "setting" do anything.
namespace SettingsSteps {

const std::map<QString, ScriptCommands::Body>& bodies();

} // namespace SettingsSteps
} // namespace tf::app
