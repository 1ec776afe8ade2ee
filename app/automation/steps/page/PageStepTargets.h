#pragma once

#include "app/automation/ScriptCommands.h"

#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

class QMainWindow;
class QWidget;

namespace tf::app {

class PageEditor;
class PageTextView;
class TaskDetailViewController;

// What the page steps act on, found afresh at every step: the detail pane
// of the main window, the page it shows, the window's focus. Main thread
// only.
namespace PageStepTargets {

using Context = ScriptCommands::Context;

QMainWindow* windowOf(const Context& c);
TaskDetailViewController* detailOf(const Context& c);
// The page the detail pane shows; none without one.
PageEditor* editorOf(const Context& c);

// The main window's focus when it is a text view, else the page's own.
QWidget* focusedTextView(const Context& c, PageEditor& editor);
// Whether the main window's focus is the page's text or its end line.
bool focusOnPage(const Context& c, const PageEditor& editor);

// What a step types starts a word of its own: its undo never takes back
// the end of a word an earlier step typed.
void startTypingStep(PageEditor& editor);

// A key press and release with no modifiers, for the target's own handling.
void pressKey(QWidget* target, int key);

// The argument cut at its first "|": one piece without one; empty pieces
// dropped unless `keepEmpty`.
QStringList splitOnce(const QString& argument, bool keepEmpty);

// A point of the page view's viewport in the coordinates of its window.
QPointF inWindow(const PageTextView& view, QPointF point);

} // namespace PageStepTargets
} // namespace tf::app
