/*
 * Script steps, found by name through bodies(), that act on the main window's activity popover or
 * on the window torn off from it. They leave their results in RunRecords instead of returning
 * them. activityInWindow records the window that activityRows then prefers, while activityMenu
 * reads the popover alone. A missing popover or feed ends a step without an error.
 */
#include "app/automation/steps/ActivitySteps.h"

#include "app/automation/RunRecords.h"
#include "app/automation/finders/ScriptFinders.h"
#include "app/settings/ActivityTable.h"
#include "app/settings/ActivityViewController.h"
#include "app/sharing/ClosureMenuItem.h"
#include "app/window/MainWindowController.h"
#include "kit/actions/Popover.h"

#include <QAction>
#include <QMenu>

namespace tf::app::ActivitySteps {

namespace {

kit::Popover* popoverOf(const ScriptCommands::Context& c)
{
    // May be null: feedOf accepts that, and the steps that use the popover itself test it first.
    return c.controller ? c.controller->activityPopover() : nullptr;
}

QCoro::Task<void> activity(ScriptCommands& commands, QString)
{
    kit::Popover* popover = popoverOf(commands.context());
    if (popover && !popover->isShown()) {
        commands.context().controller->showActivity();
    }
    // Makes the function a coroutine; without it there would be no task to return.
    co_return;
}

QCoro::Task<void> activityInWindow(ScriptCommands& commands, QString)
{
    kit::Popover* popover = popoverOf(commands.context());
    // A failed detach ends the step before the record is touched, so an earlier window stays
    // recorded.
    if (!popover || !popover->detach()) {
        co_return;
    }
    if (QWidget* window = commands.context().controller->activityWindow()) {
        window->raise();
        RunRecords::detachedActivityWindow() = window;
    }
}

QCoro::Task<void> activityRows(ScriptCommands& commands, QString)
{
    QWidget* detached = RunRecords::detachedActivityWindow();
    ActivityViewController* feed = detached ? feedOf(detached) : feedOf(popoverOf(commands.context()));
    // -1 marks a missing feed, as 0 is the count of an empty one.
    RunRecords::activityRowsSeen().append(feed ? feed->table()->rowCount() : -1);
    co_return;
}

QStringList allTitles(const QMenu* menu)
{
    QStringList out;
    if (menu) {
        for (QAction* item : menu->actions()) {
            // Separators stay as empty strings, so positions match the menu's actions. Unless set
            // separately, iconText drops the mnemonic: "&Copy" gives "Copy".
            out << (item->isSeparator() ? QString() : item->iconText());
        }
    }
    return out;
}

QCoro::Task<void> activityMenu(ScriptCommands& commands, QString argument)
{
    ActivityViewController* feed = feedOf(popoverOf(commands.context()));
    if (!feed) {
        co_return;
    }
    const QList<QMenu*> menus = rowMenus(*feed);
    QMenu* first = menus.isEmpty() ? nullptr : menus.first();
    // Written before the lookup, so the titles are recorded even when the argument matches no
    // item, and an empty list when no row has a menu.
    RunRecords::reportMenu() = allTitles(first);
    if (!first) {
        co_return;
    }
    if (const std::optional<QAction*> item = ScriptFinders::menuItem(argument, first->actions())) {
        if (auto* closure = qobject_cast<ClosureMenuItem*>(*item)) {
            closure->fire();
        }
    }
}

} // namespace

const std::map<QString, ScriptCommands::Body>& bodies()
{
    static const std::map<QString, ScriptCommands::Body> table = {
        {QStringLiteral("activity"), &activity},
        {QStringLiteral("activityInWindow"), &activityInWindow},
        {QStringLiteral("activityRows"), &activityRows},
        {QStringLiteral("activityMenu"), &activityMenu},
    };
    return table;
}

ActivityViewController* feedOf(QWidget* holder)
{
    if (auto* popover = qobject_cast<kit::Popover*>(holder)) {
        return qobject_cast<ActivityViewController*>(popover->content());
    }
    // The torn-off window holds its own feed as its one view.
    return holder ? holder->findChild<ActivityViewController*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QList<QMenu*> rowMenus(const ActivityViewController& feed)
{
    // Rows without a menu leave no gap, so the first entry may belong to a lower row.
    QList<QMenu*> out;
    const ActivityTable* table = feed.table();
    for (int row = 0; row < table->rowCount(); ++row) {
        QWidget* view = table->rowView(row);
        // A row with a menu owns it and asks for it on a right click.
        if (!view || view->contextMenuPolicy() != Qt::CustomContextMenu) {
            continue;
        }
        // Direct children only, so a menu deeper inside the row's view is not taken for the row's
        // own.
        if (auto* menu = view->findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
            out << menu;
        }
    }
    return out;
}

} // namespace tf::app::ActivitySteps
