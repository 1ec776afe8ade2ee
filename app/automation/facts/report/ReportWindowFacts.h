#pragma once

#include <QJsonObject>

namespace tf::app {

class MainWindowController;

// The report's keys of the windows, the theme and the popovers:
// "animates", "palette_dark", "windows_dark", "settings_fits",
// "settings_misaligned", "settings_switched_at_once",
// "theme_cards_ringed", "theme_cards_in_view", "command_bar",
// "due_popover" and "agents_pane". A window or popover that is not there
// gives its empty value. Main thread only.
QJsonObject reportWindowFacts(MainWindowController& controller);

} // namespace tf::app
