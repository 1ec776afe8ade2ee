#pragma once

#include "app/launch/AppDelegate.h"
#include "app/settings/SettingsMachine.h"

#include <optional>

class QSettings;

namespace tf::app {

// Gives the settings window this computer's parts (the capture hot key on
// the launch's defaults, the notification centre's push row, the group
// container), lets the activity feed's "Notification Settings…" and a
// scripted run's picture reach it, and closes it at sign-out.
void installSettingsHooks(AppDelegate::Setup& setup);

// The parts over these defaults and container, for the launch and tests.
SettingsMachine settingsMachine(QSettings* defaults, std::optional<QString> container);

} // namespace tf::app
