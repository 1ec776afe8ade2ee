#pragma once

#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QWidget;

namespace tf::kit {
class SegmentedControl;
}

namespace tf::app {

class SettingsTabs;
class SettingsWindowController;
class ThemeCard;

// Where a script clicks in the settings window: a target "chip:label" names
// a segment of one of the window's segmented controls, "theme:name" a theme
// card. Points are in the settings window's coordinates. Nothing here
// changes anything; an unknown target gives none. Main thread only.
namespace SettingsTargets {

// One segment of a segmented control: its label and its rectangle on the
// screen.
struct SegmentFrame {
    QString label;
    QRect frame;
    bool operator==(const SegmentFrame&) const = default;
};

// The text split at the first `separator` that has text before it: leading
// separators are passed over, everything after that separator is the second
// piece, further separators included. An empty second piece is dropped, so
// "key=" gives one piece and "=value" gives one.
QStringList splitOnce(const QString& text, QChar separator);

// The first card of that theme name.
ThemeCard* themeCard(const QString& name, const std::vector<ThemeCard*>& cards);

// Every segment of the control, in order.
std::vector<SegmentFrame> segmentFrames(const kit::SegmentedControl& control);

// The centre of the target: a theme card of that name, else the segment of
// that label in the segmented control of that name. A control not on screen
// (its tab not shown) gives none.
std::optional<QPointF> settingsClickPoint(const QString& target, SettingsWindowController& controller);
// The points of the targets that have one, in order.
std::vector<QPointF> clickPoints(const QStringList& targets, SettingsWindowController& controller);

// Whether the window's room below its tab bar is the view's fitting height
// within a point; none without a view.
std::optional<bool> fitsContent(const QWidget* view, const SettingsTabs& window);

} // namespace SettingsTargets
} // namespace tf::app
