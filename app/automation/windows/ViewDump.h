#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace tf::app {

// The text of what the program shows: a header per visible window, then an
// indented line per visible view that carries a state worth reading.
// Stable from run to run: windows by title, views by place, and words that
// hang on the clock read "<time>". Reads the live widgets, changes nothing.
// Main thread only.
namespace ViewDump {

// Every visible window's lines joined with "\n", ending with one "\n".
QString dumpWindows();
// The windows to dump: visible, and either no panel, a titled panel or a
// popover; stable-sorted by title over `windows` (oldest first).
QList<QWidget*> dumpedWindows(const QList<QWidget*>& windows);
QString windowHeader(const QWidget* window);

// Appends the lines of `view` and what it shows, `depth` two spaces in.
void dumpView(QWidget* view, int depth, QStringList& into);
// What one view shows, or none.
std::optional<QString> describeView(QWidget* view);
// The part of `view` a scroll area's viewport shows, in the viewport's
// coordinates; none outside a scroll area.
std::optional<QRect> visibleClipRect(const QWidget* view);
// Within two pixels of height, left to right; else top to bottom.
bool viewDumpOrder(QPoint a, QPoint b);

QString quoted(const QString& text);
// Clock words ("5 minutes ago", "today", "10:42 PM", a quoted "5m") read
// "<time>".
QString withoutTimes(const QString& line);

} // namespace ViewDump
} // namespace tf::app
