#include "app/automation/steps/KeyboardSteps.h"

#include "app/automation/finders/ScriptFinders.h"
#include "app/automation/SyntheticInput.h"
#include "app/shell/AppModel.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/tasks/list/TaskTableView.h"
#include "app/window/MainWindowController.h"
#include "kit/drawing/Pictures.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWindow>

namespace tf::app::KeyboardSteps {

namespace {

using Context = ScriptCommands::Context;

QMainWindow* windowOf(const Context& c)
{
    return c.controller ? c.controller->window() : nullptr;
}

// The text widget with the main window's focus, if the focus is in one.
QWidget* focusedText(const Context& c)
{
    QMainWindow* window = windowOf(c);
    QWidget* focus = window ? window->focusWidget() : nullptr;
    const bool text = qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus)
        || qobject_cast<QPlainTextEdit*>(focus);
    return text ? focus : nullptr;
}

// A key press delivered to the window's handle, which hands it to the
// window's focus as the window system's own key presses are.
void pressOnWindow(QMainWindow& window, int key, const QString& text)
{
    QWindow* handle = window.windowHandle();
    if (!handle) {
        return;
    }
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(handle, &press);
}

QCoro::Task<void> keys(ScriptCommands& commands, QString argument)
{
    QWidget* target = focusedText(commands.context());
    if (!target) {
        ScriptCommands::recordSkipped(QStringLiteral("keys"), argument);
        co_return;
    }
    // One target for the whole text and no turn of the event loop between
    // characters: what a fast typist's burst looks like.
    const QPointer<QWidget> field(target);
    for (const QString& character : SyntheticInput::graphemes(argument)) {
        if (field) {
            SyntheticInput::commitText(field, character);
        }
    }
}

QCoro::Task<void> key(ScriptCommands& commands, QString argument)
{
    QWidget* target = focusedText(commands.context());
    if (!target) {
        ScriptCommands::recordSkipped(QStringLiteral("key"), argument);
        co_return;
    }
    // The field's command hook sees the key first, as for a person's press.
    int code = Qt::Key_Return;
    QString text = QStringLiteral("\r");
    if (argument == QStringLiteral("esc")) {
        code = Qt::Key_Escape;
        text = QString(QChar(0x1b));
    } else if (argument == QStringLiteral("tab")) {
        code = Qt::Key_Tab;
        text = QStringLiteral("\t");
    }
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
}

QCoro::Task<void> esc(ScriptCommands& commands, QString)
{
    if (QMainWindow* window = windowOf(commands.context())) {
        pressOnWindow(*window, Qt::Key_Escape, QString(QChar(0x1b)));
    }
    co_return;
}

QCoro::Task<void> arrow(ScriptCommands& commands, QString argument)
{
    const Context& c = commands.context();
    QMainWindow* window = windowOf(c);
    TaskListViewController* tasks = c.controller ? c.controller->tasks() : nullptr;
    if (!window || !tasks) {
        co_return;
    }
    tasks->table()->setFocus(Qt::OtherFocusReason);
    pressOnWindow(*window, argument == QStringLiteral("down") ? Qt::Key_Down : Qt::Key_Up, QString());
}

QCoro::Task<void> windowShot(ScriptCommands&, QString argument)
{
    const qsizetype bar = argument.indexOf(QLatin1Char('|'));
    const QString prefix = bar < 0 ? argument : argument.left(bar);
    const QString path = bar < 0 ? QString() : argument.mid(bar + 1);
    if (prefix.isEmpty() || path.isEmpty()) {
        co_return;
    }
    QWidget* window = ScriptFinders::visibleWindow(prefix);
    if (!window) {
        co_return;
    }
    // The window manager draws the title bar: the window is its content.
    kit::Pictures::renderViewPNG(window, path);
}

} // namespace

const std::map<QString, ScriptCommands::Body>& bodies()
{
    static const std::map<QString, ScriptCommands::Body> table = {
        {QStringLiteral("keys"), &keys},
        {QStringLiteral("key"), &key},
        {QStringLiteral("esc"), &esc},
        {QStringLiteral("arrow"), &arrow},
        {QStringLiteral("windowShot"), &windowShot},
    };
    return table;
}

} // namespace tf::app::KeyboardSteps
