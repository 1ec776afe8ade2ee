#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace tf::app {

// What the steps of a run observed, for the report at its end. Each record
// starts empty and lives as long as the process. Main thread only.
namespace RunRecords {

// Steps no part of the program handled.
QStringList& unhandledSteps();
// Steps after which the step wait hit its limit.
QStringList& unsettledSteps();

// The titles of each context menu a step opened, by "where:which"; a later
// step of the same key replaces its entry.
QMap<QString, QStringList>& menus();
// The to-dos whose rows showed the context menu's ring, one list per
// opened row menu.
QList<QStringList>& menuRings();
// The rows the to-do list showed, one list per look.
QList<QStringList>& rowsSeen();
// The titles of the sidebar menu opened last.
QStringList& sidebarMenu();

// Whether the settings window showed its third tab at once, fitted, when a
// step switched to it from the first; none until such a step ran.
std::optional<bool>& settingsSwitchedAtOnce();
// The quick-capture card's facts, as the last "quickCaptureOpen" read them.
QJsonObject& quickCapture();
// Whether the card still showed after a "quickCaptureButton" pressed one of
// its buttons; none before the first such step.
std::optional<bool>& quickCaptureOpenAfter();
// The item titles of the first activity row's menu, as the last
// "activityMenu" step found it (separators as empty titles).
QStringList& reportMenu();
// The activity table's row count per "activityRows" step; -1 where no
// activity feed was open.
QList<int>& activityRowsSeen();
// The torn-off activity window the last "activityInWindow" step brought
// to the front, while it exists.
QPointer<QWidget>& detachedActivityWindow();

// The cursor shapes ("arrow", "iBeam", "other") the page's pointer checks
// saw, in step order.
QStringList& pointers();
// The detail pane's width facts, one map per width step or drop on it.
QList<QJsonObject>& widths();
// Where the detail title's text was inked, one map per "titleInk" step.
QList<QJsonObject>& titleInk();
// The titles of every comment's context menu, as the last "commentMenu"
// step found them.
QStringList& commentMenus();
// The addresses of links clicked in comments while a run was on; none of
// them was opened.
QStringList& commentLinksClicked();

// Milliseconds from the program's start to the main window's first paint;
// none until it painted.
std::optional<qint64>& firstPaintMs();

// Empties them all, for tests that run several scripts in one process.
void clearForTest();

} // namespace RunRecords
} // namespace tf::app
