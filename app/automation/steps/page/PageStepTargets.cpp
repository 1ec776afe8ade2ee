/*
 * Finds what a page step acts on by going from the context's controller to its window or detail
 * pane and on to the page editor. A missing link gives null, so a caller need only check the last
 * result. The remaining helpers send keys, cut arguments and map points; none keeps state between
 * calls.
 */
#include "app/automation/steps/page/PageStepTargets.h"

#include "app/detail/card/TaskDetailViewController.h"
#include "app/shell/AppModel.h"
#include "app/page/PageEditor.h"
#include "app/page/PageTextView.h"
#include "app/window/MainWindowController.h"
#include "kit/text/TextStorage.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tf::app::PageStepTargets {

QMainWindow* windowOf(const Context& c)
{
    return c.controller ? c.controller->window() : nullptr;
}

TaskDetailViewController* detailOf(const Context& c)
{
    return c.controller ? c.controller->detail() : nullptr;
}

PageEditor* editorOf(const Context& c)
{
    TaskDetailViewController* detail = detailOf(c);
    return detail ? detail->pageEditor() : nullptr;
}

QWidget* focusedTextView(const Context& c, PageEditor& editor)
{
    QMainWindow* window = windowOf(c);
    QWidget* focus = window ? window->focusWidget() : nullptr;
    // These three classes do not derive from one another, so each is tried. A null focus fails all
    // three casts and falls back to the page's text view.
    const bool text = qobject_cast<QTextEdit*>(focus) || qobject_cast<QLineEdit*>(focus)
        || qobject_cast<QPlainTextEdit*>(focus);
    return text ? focus : editor.textView();
}

bool focusOnPage(const Context& c, const PageEditor& editor)
{
    QMainWindow* window = windowOf(c);
    QWidget* focus = window ? window->focusWidget() : nullptr;
    return focus && (focus == editor.textView() || focus == editor.endView());
}

void startTypingStep(PageEditor& editor)
{
    editor.storage().breakUndoCoalescing();
    // The end line has a storage of its own, so typing there is broken off separately.
    editor.endView()->storage().breakUndoCoalescing();
}

void pressKey(QWidget* target, int key)
{
    if (!target) {
        return;
    }
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

QStringList splitOnce(const QString& argument, bool keepEmpty)
{
    const qsizetype bar = argument.indexOf(QLatin1Char('|'));
    // "a|b|c" gives "a" and "b|c". With empty pieces dropped, "|b" gives the single piece "b",
    // which callers that need two pieces refuse.
    QStringList out = bar < 0 ? QStringList{argument} : QStringList{argument.left(bar), argument.mid(bar + 1)};
    if (!keepEmpty) {
        out.removeIf([](const QString& piece) { return piece.isEmpty(); });
    }
    return out;
}

QPointF inWindow(const PageTextView& view, QPointF point)
{
    return view.viewport()->mapTo(view.window(), point);
}

} // namespace PageStepTargets
