#pragma once

#include <QJsonObject>
#include <QString>

namespace tf::app {

class MainWindowController;

// What a run reports at its end: one JSON object, the report's own keys by
// area merged with the main window's facts (the two sets of keys never
// meet), pretty-printed with the keys sorted at every level, an absent
// optional value as null. Each key keeps its meaning. Main thread only;
// nothing here throws.
namespace LayoutReport {

// The report's own keys, gathered area by area: the to-do list, the
// sidebar, the detail pane, the windows and popovers, the navigation, the
// run's records and the pasteboard.
QJsonObject ownFacts(MainWindowController& controller);
// Those merged into the main window's facts: the whole report.
QJsonObject facts(MainWindowController& controller);

} // namespace LayoutReport

// The facts, pretty-printed, replacing any file at `path`; nothing is
// written when the file cannot be, and nothing is reported.
void writeLayoutReport(MainWindowController& controller, const QString& path);

} // namespace tf::app
