/*
 * Shows a change history for the one step `history`, choosing by the argument's prefix: a list's
 * popover, a list's window, or the window of a shown open to-do. Lists are looked up in the store
 * and to-dos among the model's shown ones, and a name that matches nothing ends the step quietly.
 */
#include "app/automation/steps/HistorySteps.h"

#include "app/automation/finders/ScriptLookups.h"
#include "app/history/HistoryPanel.h"
#include "app/history/HistoryWindowController.h"
#include "app/shell/AppModel.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/window/MainWindowController.h"
#include "core/store/Store.h"

namespace tf::app::HistorySteps {

namespace {

// The two prefixes cannot be confused: the fifth character is ":" in one and "W" in the other, so
// the order of the tests is free.
const QString listPrefix = QStringLiteral("list:");
const QString listWindowPrefix = QStringLiteral("listWindow:");

// An unreadable store holds no list.
std::optional<ListRecord> listAfter(const QString& prefix, const QString& argument, AppModel& model)
{
    try {
        // The prefix length tells the lookup where the title starts: 5 for "list:Groceries", which
        // leaves "Groceries".
        return ScriptLookups::listTitled(prefix.size(), argument, model.store().lists());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void showListPopover(const ListRecord& list, AppModel& model, MainWindowController* controller)
{
    const Selection selection = Selection::list(list.id);
    // Selecting the current list again would add a place to the back stack.
    if (model.selection() != selection) {
        model.setSelection(selection);
    }
    // The list is selected first because the popover shows the current list's history. Without a
    // controller only the selection changes.
    if (TaskListViewController* tasks = controller ? controller->tasks() : nullptr) {
        tasks->showCurrentListHistory();
    }
}

QCoro::Task<void> history(ScriptCommands& commands, QString argument)
{
    const ScriptCommands::Context& c = commands.context();
    if (!c.model) {
        co_return;
    }
    AppModel& model = *c.model;
    // A prefix that names no list never falls through to a to-do.
    if (argument.startsWith(listPrefix)) {
        if (const std::optional<ListRecord> list = listAfter(listPrefix, argument, model)) {
            showListPopover(*list, model, c.controller);
        }
    } else if (argument.startsWith(listWindowPrefix)) {
        if (const std::optional<ListRecord> list = listAfter(listWindowPrefix, argument, model)) {
            // The window is given its subject by id, so the main window's selection stays as it
            // is.
            HistoryWindowController::show(model, HistorySubject::list(list->id), HistoryPanel::listTitle(*list));
        }
    } else if (const std::optional<TaskRecord> task = ScriptLookups::taskTitled(argument, model.shownTasks().open)) {
        HistoryWindowController::show(model, HistorySubject::task(task->id), task->title);
    }
    co_return;
}

} // namespace

const std::map<QString, ScriptCommands::Body>& bodies()
{
    static const std::map<QString, ScriptCommands::Body> table = {
        {QStringLiteral("history"), &history},
    };
    return table;
}

} // namespace tf::app::HistorySteps
