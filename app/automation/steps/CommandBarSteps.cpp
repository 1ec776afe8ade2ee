/*
 * Turns script steps into actions on the command bar. bodies() hands out a table from step name to
 * coroutine. The opening steps toggle the bar and start a search through openAndSearch(), while
 * the others look up the bar already open through shownBar() and run a row or send it key and
 * mouse events. They share no state but the panel behind CommandBarPanel::current(), so a script
 * has to open the bar first; with none open, the running, key and click steps end without effect.
 */
#include "app/automation/steps/CommandBarSteps.h"

#include "app/automation/finders/ScriptLookups.h"
#include "app/window/MainWindowController.h"
#include "app/window/commandbar/CommandBarPanel.h"
#include "kit/actions/FloatingPanel.h"
#include "kit/actions/Scrim.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>

namespace tf::app::CommandBarSteps {

namespace {

// The bar a person sees now, if any.
CommandBarPanel* shownBar()
{
    CommandBarPanel* bar = CommandBarPanel::current();
    return bar && bar->isOpen() ? bar : nullptr;
}

// Opens the bar over the main window and searches for `query`; an open bar
// closes instead, and nothing is searched.
CommandBarPanel* openAndSearch(const ScriptCommands::Context& c, const QString& query)
{
    if (!c.controller) {
        return nullptr;
    }
    // Read before the toggle, which changes the answer. A bar that was open gives null to the
    // caller, so `command` runs nothing after closing it.
    const bool wasOpen = shownBar() != nullptr;
    CommandBarPanel::toggle(*c.controller);
    CommandBarPanel* bar = shownBar();
    if (wasOpen || !bar) {
        return nullptr;
    }
    // queryChanged() takes no argument, so the text has to be in the field before the call.
    bar->field()->setText(query);
    bar->queryChanged();
    return bar;
}

QCoro::Task<void> command(ScriptCommands& commands, QString argument)
{
    if (CommandBarPanel* bar = openAndSearch(commands.context(), argument)) {
        // Row 0 is not run with performResult() here: hits may arrive after this step, and the row
        // that is first without them could be a different one.
        bar->performAfterHits(0);
    }
    co_return;
}

QCoro::Task<void> openCommand(ScriptCommands& commands, QString argument)
{
    openAndSearch(commands.context(), argument);
    co_return;
}

QCoro::Task<void> commandRun(ScriptCommands&, QString argument)
{
    if (CommandBarPanel* bar = shownBar()) {
        // Only the rows shown at this moment are looked through, so a hit that has not arrived yet
        // is not found and nothing runs.
        if (const std::optional<int> index = resultIndex(argument, *bar)) {
            bar->performResult(*index);
        }
    }
    co_return;
}

QCoro::Task<void> openCommandLabel(ScriptCommands&, QString argument)
{
    if (CommandBarPanel* bar = shownBar()) {
        if (const std::optional<int> index = resultIndexWithText(argument, *bar)) {
            bar->performResult(*index);
        }
    }
    co_return;
}

// The key a script names, as the field's own key handling sees it.
std::optional<Qt::Key> fieldKey(const QString& name)
{
    // Names match exactly, case included. "Esc" or "up" gives nullopt, and commandKey then sends
    // no event.
    if (name == QStringLiteral("esc")) {
        return Qt::Key_Escape;
    }
    if (name == QStringLiteral("backspace")) {
        return Qt::Key_Backspace;
    }
    if (name == QStringLiteral("down")) {
        return Qt::Key_Down;
    }
    return std::nullopt;
}

QCoro::Task<void> commandKey(ScriptCommands&, QString argument)
{
    CommandBarPanel* bar = shownBar();
    if (!bar || !bar->field()) {
        co_return;
    }
    if (argument == QStringLiteral("optreturn")) {
        // This one calls the panel directly with the chosen row instead of sending a key event to
        // the field.
        bar->addToList(bar->chosen());
        co_return;
    }
    if (const std::optional<Qt::Key> key = fieldKey(argument)) {
        // Escape and backspace carry their control characters as text, 0x1b and 0x08; the down key
        // carries none.
        const QString text = *key == Qt::Key_Escape ? QString(QChar(0x1b))
            : *key == Qt::Key_Backspace             ? QString(QChar(0x08))
                                                    : QString();
        QKeyEvent press(QEvent::KeyPress, *key, Qt::NoModifier, text);
        // sendEvent() delivers before it returns, so the event can live on the stack. Escape may
        // close the bar, so `bar` is not used afterwards.
        QCoreApplication::sendEvent(bar->field(), &press);
    }
}

// A press near the main window's top left corner, on the window itself:
// the bar's watch over outside clicks sees it first.
QCoro::Task<void> clickOutside(ScriptCommands& commands, QString)
{
    const ScriptCommands::Context& c = commands.context();
    QMainWindow* window = c.controller ? c.controller->window() : nullptr;
    if (!window || !shownBar()) {
        co_return;
    }
    const QPointF at(40.0, 40.0);
    // The event carries the point twice: (40, 40) in the window's own coordinates and the same
    // point on the screen.
    QMouseEvent press(QEvent::MouseButtonPress, at, window->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
}

QCoro::Task<void> clickScrim(ScriptCommands&, QString)
{
    CommandBarPanel* bar = shownBar();
    kit::Scrim* scrim = bar && bar->floating() ? bar->floating()->scrim() : nullptr;
    if (!scrim) {
        co_return;
    }
    const QPointF at(20.0, 20.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, scrim->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(scrim, &press);
}

} // namespace

// Goes through the rows in display order, so with duplicates the lowest index wins; no match or no
// rows gives nullopt.
std::optional<int> resultIndex(const QString& id, const CommandBarPanel& bar)
{
    const std::vector<CommandSearch::Result>& shown = bar.shown();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (ScriptLookups::sameText(shown[i].id(), id)) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

std::optional<int> resultIndexWithText(const QString& text, const CommandBarPanel& bar)
{
    const std::vector<CommandSearch::Result>& shown = bar.shown();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Compares with the text parts() makes for the row, not with the id. Two rows can show the
        // same text, and then the first is taken.
        if (ScriptLookups::sameText(bar.parts(shown[i]).text, text)) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

const std::map<QString, ScriptCommands::Body>& bodies()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::map<QString, ScriptCommands::Body> table = {
        {QStringLiteral("command"), &command},
        {QStringLiteral("openCommand"), &openCommand},
        {QStringLiteral("commandRun"), &commandRun},
        {QStringLiteral("openCommandLabel"), &openCommandLabel},
        {QStringLiteral("commandKey"), &commandKey},
        {QStringLiteral("clickOutside"), &clickOutside},
        {QStringLiteral("clickScrim"), &clickScrim},
    };
    return table;
}

} // namespace tf::app::CommandBarSteps
