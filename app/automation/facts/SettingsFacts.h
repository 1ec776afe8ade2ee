#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace tf::app {

class MainWindowController;
class SettingsTabs;

// Whether the settings window's size fits its selected pane, and which of
// the pane's labels do not line up with their controls. Main thread only;
// both change nothing but the pane's layout.

// True when the shown settings window's content height is within a point
// of the selected pane's preferred height; null without a shown window
// and a selected pane.
QJsonValue settingsFits(MainWindowController& controller);
// "<label> off by <n>" for each row of a grid of more than one column
// whose label's baseline is more than a point from its control's; an
// empty list without a shown window and a selected pane.
QJsonValue settingsMisalignments(MainWindowController& controller);

namespace SettingsFacts {

std::optional<bool> fits(const SettingsTabs* window);
QStringList misalignments(SettingsTabs* window);
// The entry for a row whose label baseline lies `diff` points above its
// control's (below when negative): none within a point, else the label,
// " off by " and the difference rounded, halves away from zero.
std::optional<QString> misalignment(const QString& label, double diff);

} // namespace SettingsFacts
} // namespace tf::app
