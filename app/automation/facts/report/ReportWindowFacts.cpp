/*
 * Collects the state of the program's windows into one object: motion and colours, the settings
 * window with its theme cards, and the command bar, due popover and agents pane through their own
 * fact functions. Most of it is read through the controller passed in, but the visible windows
 * come from QApplication, the theme cards from the current settings window and one value from the
 * run's records. What is not there yields an empty array or null, so the keys stay the same.
 */
#include "app/automation/facts/report/ReportWindowFacts.h"

#include "app/automation/RunRecords.h"
#include "app/automation/ScriptDriver.h"
#include "app/automation/facts/AgentsPaneFacts.h"
#include "app/automation/facts/CommandBarFacts.h"
#include "app/automation/facts/DuePopoverFacts.h"
#include "app/automation/facts/probes/FactMaps.h"
#include "app/automation/facts/probes/LayoutProbes.h"
#include "app/automation/facts/SettingsFacts.h"
#include "app/settings/SettingsWindowController.h"
#include "app/settings/ThemeCard.h"
#include "app/settings/ThemeGrid.h"
#include "app/shell/AppModel.h"
#include "app/views/Motion.h"
#include "app/window/MainWindowController.h"

#include <QApplication>
#include <QJsonArray>
#include <QMainWindow>

namespace tf::app {

namespace {

// `motionWatched` counts in place of an active window, but not in place of a window: without one
// the answer is false either way.
bool animates(const MainWindowController& controller)
{
    const QMainWindow* window = controller.window();
    return window && (window->isActiveWindow() || motionWatched);
}

// Covers all visible top-level windows, not just the main one. Qt lists hidden ones too, so they
// are passed over here.
QJsonObject windowsDark()
{
    std::vector<std::pair<QString, bool>> looks;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            const LayoutProbes::WindowDescription look = LayoutProbes::windowDescription(*window);
            looks.emplace_back(look.text, look.dark);
        }
    }
    return FactMaps::booleanFacts(looks);
}

// The theme cards' names: those ringed, and those in view.
std::pair<QJsonArray, QJsonArray> themeCards()
{
    // Without a settings window, or without a grid in it, both arrays come back empty.
    SettingsWindowController* settings = SettingsWindowController::current();
    ThemeGrid* grid = settings ? settings->themeGrid() : nullptr;
    if (!grid) {
        return {};
    }
    QJsonArray ringed;
    // Gathered as plain widgets because the visibility check below works on those.
    QList<QWidget*> cards;
    for (ThemeCard* card : grid->cards()) {
        if (card->selected()) {
            ringed.append(card->theme().name);
        }
        cards.append(card);
    }
    QJsonArray inView;
    for (QWidget* card : ScriptDriver::fullyVisibleViews(cards)) {
        // The cast relies on `fullyVisibleViews` handing back widgets out of `cards`, which holds
        // nothing but ThemeCards.
        inView.append(static_cast<ThemeCard*>(card)->theme().name);
    }
    return {ringed, inView};
}

} // namespace

QJsonObject reportWindowFacts(MainWindowController& controller)
{
    // Null in the report means no switch was recorded, which is not the same as false, a switch
    // that did not happen at once.
    const std::optional<bool> switched = RunRecords::settingsSwitchedAtOnce();
    // Both lists come from one call, so they describe the same grid at the same moment.
    const auto [ringed, inView] = themeCards();
    return {{QStringLiteral("animates"), animates(controller)},
        {QStringLiteral("palette_dark"), controller.model().palette().colors.dark},
        {QStringLiteral("windows_dark"), windowsDark()}, {QStringLiteral("settings_fits"), settingsFits(controller)},
        {QStringLiteral("settings_misaligned"), settingsMisalignments(controller)},
        {QStringLiteral("settings_switched_at_once"), switched ? QJsonValue(*switched) : QJsonValue()},
        {QStringLiteral("theme_cards_ringed"), ringed}, {QStringLiteral("theme_cards_in_view"), inView},
        {QStringLiteral("command_bar"), commandBarFacts(controller)},
        {QStringLiteral("due_popover"), duePopoverFacts(controller)},
        {QStringLiteral("agents_pane"), agentsPaneFacts(controller)}};
}

} // namespace tf::app
