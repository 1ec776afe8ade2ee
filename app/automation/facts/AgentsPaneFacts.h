#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QVariantMap>

namespace tf::app {

class MainWindowController;
class SettingsTabs;
class SettingsWindowController;

// The agents pane of the settings: its own facts (reading them makes the
// pane when it is not there yet), "window_open", the selected tab as
// "pane" (-1 without one) and "prompt" with its secrets redacted, always
// present. An empty object before the settings were first shown. Main
// thread only.
QJsonValue agentsPaneFacts(MainWindowController& controller);

namespace AgentsPaneFacts {
QJsonObject of(SettingsWindowController* settings);
// The pane's own facts with the window's keys set over them.
QJsonObject merged(const QVariantMap& paneFacts, const SettingsTabs* window);
} // namespace AgentsPaneFacts

} // namespace tf::app
