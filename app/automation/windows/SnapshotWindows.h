#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace tf::app {

// The windows a run's picture may show instead of the main one, by the
// name TF_SNAPSHOT_WINDOW gives: each window's part of the program tells
// how to find its window while it is up. Main thread only.
namespace SnapshotWindows {

// Finds the named window now, or none while it is not up.
using Finder = std::function<QWidget*()>;

// The names a run knows: "settings", "history", "command", "due",
// "dueCalendar", "activity", "activityWindow", "listHistory", "share".
const QStringList& names();
// Whether the name's picture is the content over an opaque backdrop.
bool onBackdrop(const QString& name);

// Tells how to find a named window; a name not in `names()` is ignored.
void provide(const QString& name, Finder finder);
// The named window when it exists and shows; none for any other name,
// compared exactly.
QWidget* find(const QString& name);

// Forgets every finder, for tests.
void clearForTest();

} // namespace SnapshotWindows
} // namespace tf::app
