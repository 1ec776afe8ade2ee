#pragma once

#include <QJsonObject>
#include <QString>

namespace tf::app {

class MainWindowController;
struct Place;

// The facts a run reports at its end: one JSON object, keys sorted at
// every level, an absent optional value as null. Each key keeps its
// meaning; later parts of the window add keys of their own. Main thread
// only.
namespace LayoutReport {

QJsonObject facts(MainWindowController& controller);

// A window history entry as the report shows it: the selection's case and
// value, a space, the number of to-dos selected there.
QString placeDescription(const Place& place);

} // namespace LayoutReport

// The facts, pretty-printed, replacing any file at `path`; nothing is
// written when the file cannot be, and nothing is reported.
void writeLayoutReport(MainWindowController& controller, const QString& path);

} // namespace tf::app
