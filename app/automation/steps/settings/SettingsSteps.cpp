/*
 * Shows, switches, clicks and closes the settings window for a script, and writes single settings
 * through the model. The steps look the window up through the current controller, and
 * SettingsTargets turns their words into points or cards. Steps that need a laid-out window settle
 * before they go on, and after such a wait they check again what they still use, because the
 * window or a card may be gone by then. The result of a measured switch goes to RunRecords, from
 * where the report takes it.
 */
#include "app/automation/steps/settings/SettingsSteps.h"

#include "app/automation/RunRecords.h"
#include "app/automation/ScriptEngineActions.h"
#include "app/automation/Settle.h"
#include "app/automation/SnapshotScript.h"
#include "app/automation/SyntheticInput.h"
#include "app/automation/steps/settings/SettingsTargets.h"
#include "app/settings/SettingsTabs.h"
#include "app/settings/SettingsWindowController.h"
#include "app/settings/ThemeCard.h"
#include "app/settings/ThemeGrid.h"
#include "app/shell/AppModel.h"

#include <QPointer>

namespace tf::app::SettingsSteps {

namespace {

using Context = ScriptCommands::Context;

constexpr double stepLimit = 10.0;
// The tabs "settingsClicksAfterSwitch" switches between.
constexpr int firstTab = 0;
// The step needs a tab at this index, so a window with fewer than three tabs is left alone.
constexpr int switchedTab = 2;

// The step wait, so that the window is laid out and what was posted is
// handled; a drain where the commands run without one.
QCoro::Task<void> settleStep(Settle* settle)
{
    if (settle) {
        co_await settle->step(stepLimit);
    } else {
        co_await drain();
    }
}

// Null both without a controller and for a controller without a window, so callers need one check.
SettingsTabs* settingsWindow()
{
    SettingsWindowController* controller = SettingsWindowController::current();
    return controller ? controller->window() : nullptr;
}

// An index past the tabs selects nothing.
void selectTab(std::optional<std::int64_t> index)
{
    SettingsTabs* tabs = settingsWindow();
    if (index && tabs && *index >= 0 && *index < tabs->count()) {
        tabs->setSelectedIndex(int(*index));
    }
}

QCoro::Task<void> settings(ScriptCommands& commands, QString argument)
{
    const Context& c = commands.context();
    if (!c.model) {
        co_return;
    }
    SettingsWindowController::show(*c.model);
    co_await settleStep(c.settle);
    // Chosen only after the wait, on a window looked up anew. Without a usable number, as for "x"
    // or "99", the window is shown and keeps its tab.
    selectTab(SnapshotScript::number(argument));
}

// Nothing is awaited here, so the tab is already chosen when the call returns, before the event
// loop turns.
QCoro::Task<void> settingsAtOnce(ScriptCommands& commands, QString argument)
{
    const Context& c = commands.context();
    if (!c.model) {
        co_return;
    }
    SettingsWindowController::show(*c.model);
    selectTab(SnapshotScript::number(argument));
}

QCoro::Task<void> setting(ScriptCommands& commands, QString argument)
{
    const Context& c = commands.context();
    // Empty pieces in front are dropped: "start_week=a=b" gives "start_week" and "a=b", but
    // "font=" and "=font" give one piece and write nothing. A setting can't be emptied this way.
    const QStringList pieces = SettingsTargets::splitOnce(argument, QLatin1Char('='));
    if (!c.model || pieces.size() != 2) {
        co_return;
    }
    // The step's settle waits for the engine.
    c.model->perform(ScriptEngineActions::setSetting(pieces[0], pieces[1]));
}

QCoro::Task<void> settingsClick(ScriptCommands& commands, QString argument)
{
    SettingsWindowController* controller = SettingsWindowController::current();
    if (!controller || !controller->window()) {
        co_return;
    }
    const std::optional<QPointF> point = SettingsTargets::settingsClickPoint(argument, *controller);
    if (!point) {
        co_return;
    }
    // The point is worked out and used in the same turn, so no layout change can come between.
    SyntheticInput::postClick(controller->window(), *point);
    co_await settleStep(commands.context().settle);
}

QCoro::Task<void> settingsClicksAfterSwitch(ScriptCommands& commands, QString argument)
{
    QPointer<SettingsTabs> tabs(settingsWindow());
    if (!tabs || !tabs->isVisible() || tabs->count() <= switchedTab) {
        co_return;
    }
    // Going to the first tab beforehand makes the switch below a real one, even if the window
    // already stood on the third tab.
    tabs->setSelectedIndex(firstTab);
    co_await settleStep(commands.context().settle);
    SettingsWindowController* controller = SettingsWindowController::current();
    // Comparing with the controller's window also catches a new window that took the old one's
    // place during the wait.
    if (!tabs || !controller || controller->window() != tabs) {
        co_return;
    }
    QWidget* first = tabs->pane(firstTab);
    tabs->setSelectedIndex(switchedTab);
    QWidget* switched = tabs->pane(switchedTab);
    // Read in the same turn as the switch, with no wait between. It is true only if the old pane
    // is hidden and the new one is visible in this window and fits it; a fit that can't be
    // measured counts as false.
    RunRecords::settingsSwitchedAtOnce() = !first->isVisible() && switched->window() == tabs &&
                                           switched->isVisible() &&
                                           SettingsTargets::fitsContent(switched, *tabs).value_or(false);
    const QStringList targets = SnapshotScript::pieces(argument, QLatin1Char('|'));
    // The points are all worked out before the first click is posted, so a click can't move the
    // target of a later one.
    for (const QPointF& point : SettingsTargets::clickPoints(targets, *controller)) {
        SyntheticInput::postClick(tabs, point);
    }
}

QCoro::Task<void> pickTheme(ScriptCommands& commands, QString argument)
{
    SettingsWindowController* controller = SettingsWindowController::current();
    if (!controller) {
        co_return;
    }
    ThemeGrid* grid = controller->themeGrid();
    QPointer<ThemeCard> card = SettingsTargets::themeCard(argument, grid->cards());
    if (!card) {
        co_return;
    }
    // A card further down the grid may be out of view, so it is scrolled in and the layout settles
    // before the click. The card is checked again because the wait may outlive it.
    grid->ensureWidgetVisible(card, 0, 0);
    co_await settleStep(commands.context().settle);
    if (card) {
        card->click();
    }
}

QCoro::Task<void> settingsClose(ScriptCommands&, QString)
{
    if (SettingsTabs* tabs = settingsWindow()) {
        tabs->close();
    }
    co_return;
}

} // namespace

const std::map<QString, ScriptCommands::Body>& bodies()
{
    static const std::map<QString, ScriptCommands::Body> table = {
        {QStringLiteral("settings"), &settings},
        {QStringLiteral("settingsAtOnce"), &settingsAtOnce},
        {QStringLiteral("setting"), &setting},
        {QStringLiteral("settingsClick"), &settingsClick},
        {QStringLiteral("settingsClicksAfterSwitch"), &settingsClicksAfterSwitch},
        {QStringLiteral("pickTheme"), &pickTheme},
        {QStringLiteral("settingsClose"), &settingsClose},
    };
    return table;
}

} // namespace tf::app::SettingsSteps
