/*
 * Turns named script steps into actions on the task list pane, the window controller and the app
 * model. bodies() maps each step name to a coroutine, which finds its target in the context of the
 * ScriptCommands it is given and acts on it with the argument text. The steps keep no state of
 * their own, so a script builds an entry by order: text first, then a chip or an assignee, then
 * submitAdd. A missing target ends a step quietly, except in group and listMenu, which record
 * themselves as skipped.
 */
#include "app/automation/steps/AddFieldSteps.h"

#include "app/automation/finders/PaneFinders.h"
#include "app/automation/ScriptDriver.h"
#include "app/automation/finders/ScriptFinders.h"
#include "app/automation/finders/ScriptLookups.h"
#include "app/automation/ScriptedConfirmation.h"
#include "app/automation/SnapshotScript.h"
#include "app/shell/AppModel.h"
#include "app/shell/AssignChoice.h"
#include "app/tasks/header/ListTitleField.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/tasks/list/TaskTableView.h"
#include "app/views/controls/FocusField.h"
#include "app/window/MainWindowController.h"
#include "core/model/rules/ListMenu.h"
#include "core/present/AgentsList.h"
#include "core/present/Grouping.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMainWindow>

namespace tf::app::AddFieldSteps {

namespace {

using Context = ScriptCommands::Context;

// Null without a controller, so callers test the result before they use it.
TaskListViewController* tasksOf(const Context& c)
{
    return c.controller ? c.controller->tasks() : nullptr;
}

// Goes straight to the model and leaves the add field alone; addText followed by submitAdd takes
// the way through the field instead.
QCoro::Task<void> add(ScriptCommands& commands, QString argument)
{
    if (AppModel* model = commands.context().model) {
        model->addItem(argument, QuickAdd::Dates::read(), false, std::nullopt);
    }
    // Nothing is awaited here; the co_return is what makes the function a coroutine, and without
    // it the body would have to build a Task to return.
    co_return;
}

QCoro::Task<void> addText(ScriptCommands& commands, QString argument)
{
    if (TaskListViewController* tasks = tasksOf(commands.context())) {
        tasks->addField()->setText(argument);
        // Comes after setText, so the chips are drawn with the new text already in the field.
        tasks->drawChips();
    }
    co_return;
}

// Shared by the three chip steps. An empty lookup opens no menu and is not recorded as skipped.
void showChip(TaskListViewController& tasks, const std::optional<AddChoices::Chip>& chip)
{
    if (chip) {
        tasks.showChipMenu(*chip);
    }
}

QCoro::Task<void> addMenu(ScriptCommands& commands, QString argument)
{
    if (TaskListViewController* tasks = tasksOf(commands.context())) {
        // The chips are asked for afresh in each step, so the lookup sees what the field offers
        // now and not what it offered before an earlier step changed it.
        showChip(*tasks, ScriptLookups::chip(argument, tasks->addFieldMenuChips()));
    }
    co_return;
}

QCoro::Task<void> clickDate(ScriptCommands& commands, QString)
{
    if (TaskListViewController* tasks = tasksOf(commands.context())) {
        showChip(*tasks, ScriptLookups::firstDateChip(tasks->addFieldMenuChips()));
    }
    co_return;
}

QCoro::Task<void> clickChip(ScriptCommands& commands, QString argument)
{
    if (TaskListViewController* tasks = tasksOf(commands.context())) {
        showChip(*tasks, PaneFinders::chipByMenuTitle(argument, tasks->addFieldMenuChips()));
    }
    co_return;
}

QCoro::Task<void> assignNew(ScriptCommands& commands, QString argument)
{
    const Context& c = commands.context();
    TaskListViewController* tasks = tasksOf(c);
    // Empty both without a task list and when the pane has no current list. The check below
    // therefore also guarantees that tasks is not null further down.
    const std::optional<QString> listID = tasks ? tasks->currentListID() : std::nullopt;
    if (!listID || !c.model) {
        co_return;
    }
    // The person is sought among the choices for the current list alone; without a match the
    // assignee stays as it was and nothing is recorded.
    if (const std::optional<detail::AssignChoice> person
        = PaneFinders::member(argument, detail::assignChoices(*listID, *c.model))) {
        tasks->assignNew(person->id);
    }
}

QCoro::Task<void> submitAdd(ScriptCommands& commands, QString)
{
    if (TaskListViewController* tasks = tasksOf(commands.context())) {
        // Takes no argument: what is added comes from the pane's own state, so the steps that set
        // it have to run before.
        tasks->addTask();
    }
    co_return;
}

QCoro::Task<void> focusAdd(ScriptCommands& commands, QString)
{
    if (TaskListViewController* tasks = tasksOf(commands.context())) {
        tasks->addField()->setFocus(Qt::OtherFocusReason);
    }
    co_return;
}

QCoro::Task<void> showCompleted(ScriptCommands& commands, QString)
{
    TaskListViewController* tasks = tasksOf(commands.context());
    // Toggles just when completed tasks are hidden, so running the step twice leaves them shown
    // instead of hiding them again.
    if (tasks && !tasks->showCompleted()) {
        tasks->toggleShowCompleted();
    }
    co_return;
}

QCoro::Task<void> newPage(ScriptCommands& commands, QString argument)
{
    if (TaskListViewController* tasks = tasksOf(commands.context())) {
        // newPage() takes no title, so the argument has to be in the field before the call.
        tasks->addField()->setText(argument);
        tasks->newPage();
    }
    co_return;
}

QCoro::Task<void> filter(ScriptCommands& commands, QString argument)
{
    if (AppModel* model = commands.context().model) {
        model->setItemFilter(ItemFilter::fromID(argument));
    }
    co_return;
}

QCoro::Task<void> group(ScriptCommands& commands, QString argument)
{
    MainWindowController* controller = commands.context().controller;
    const std::optional<Grouping> grouping = Grouping::fromRawValue(argument);
    // The script gives a grouping's raw value, but the menu is walked by titles, hence the label.
    // An unknown value leaves an empty second title, which is never used because the test below
    // stops at !grouping first.
    const QStringList path{ListMenu::Item::of(ListMenu::Item::Kind::GroupBy).title(), grouping ? grouping->label() : QString()};
    if (!grouping || !controller || !controller->performListMenuPath(path)) {
        ScriptCommands::recordSkipped(QStringLiteral("group"), argument);
    }
    co_return;
}

QCoro::Task<void> listMenu(ScriptCommands& commands, QString argument)
{
    MainWindowController* controller = commands.context().controller;
    bool performed = false;
    if (controller) {
        // Lives to the end of this block, so it spans the menu call and is gone before the result
        // is looked at.
        const ScriptedConfirmation yes;
        performed = controller->performListMenuPath(SnapshotScript::pieces(argument, QLatin1Char('>')));
    }
    if (!performed) {
        ScriptCommands::recordSkipped(QStringLiteral("listMenu"), argument);
    }
    co_return;
}

QCoro::Task<void> pressPill(ScriptCommands& commands, QString argument)
{
    TaskListViewController* tasks = tasksOf(commands.context());
    if (!tasks || !tasks->filterBar()) {
        co_return;
    }
    const QList<QWidget*> views = tasks->filterBar()->findChildren<QWidget*>();
    // qobject_cast passes a null view through as null, so a name that matches no button presses
    // nothing.
    if (auto* pill = qobject_cast<QAbstractButton*>(ScriptDriver::firstView(argument, ScriptFinders::buttons(views)))) {
        pill->click();
    }
}

QCoro::Task<void> agentsScope(ScriptCommands& commands, QString argument)
{
    if (AppModel* model = commands.context().model) {
        // Just the exact word "everyone" widens the scope; other text, such as "Everyone" or an
        // empty argument, gives mine.
        model->setAgentsScope(argument == QStringLiteral("everyone") ? AgentsList::Scope::everyone : AgentsList::Scope::mine);
    }
    co_return;
}

QCoro::Task<void> focusListTitle(ScriptCommands& commands, QString)
{
    if (TaskListViewController* tasks = tasksOf(commands.context())) {
        tasks->titleLabel()->setFocus(Qt::OtherFocusReason);
    }
    co_return;
}

QCoro::Task<void> endEditing(ScriptCommands& commands, QString)
{
    if (TaskListViewController* tasks = tasksOf(commands.context())) {
        // Taking the focus to the table removes it from a field of the window that held it, which
        // ends that field's edit.
        tasks->table()->setFocus(Qt::OtherFocusReason);
    }
    co_return;
}

QCoro::Task<void> nameInPlace(ScriptCommands& commands, QString argument)
{
    MainWindowController* controller = commands.context().controller;
    QMainWindow* window = controller ? controller->window() : nullptr;
    // A window remembers its focus widget even while it is not the active window, so a field can
    // be found here that does not have the keyboard focus at this moment.
    auto* field = window ? qobject_cast<QLineEdit*>(window->focusWidget()) : nullptr;
    if (!field) {
        co_return;
    }
    field->setText(argument);
    // Losing the focus is how a field's edit ends and is saved.
    if (field->hasFocus()) {
        field->clearFocus();
    } else {
        // Without the real focus, clearFocus() would deliver no focus-out event, so one is sent by
        // hand to run the same handler. sendEvent() returns after delivery, which is why the event
        // can live on the stack.
        QFocusEvent lost(QEvent::FocusOut, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(field, &lost);
    }
}

} // namespace

const std::map<QString, ScriptCommands::Body>& bodies()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. A key is the name a script writes before the colon; group and listMenu repeat theirs
    // when they record a skip, so a renamed key has to change in both places.
    static const std::map<QString, ScriptCommands::Body> table = {
        {QStringLiteral("add"), &add},
        {QStringLiteral("addText"), &addText},
        {QStringLiteral("addMenu"), &addMenu},
        {QStringLiteral("clickDate"), &clickDate},
        {QStringLiteral("clickChip"), &clickChip},
        {QStringLiteral("assignNew"), &assignNew},
        {QStringLiteral("submitAdd"), &submitAdd},
        {QStringLiteral("focusAdd"), &focusAdd},
        {QStringLiteral("showCompleted"), &showCompleted},
        {QStringLiteral("newPage"), &newPage},
        {QStringLiteral("filter"), &filter},
        {QStringLiteral("group"), &group},
        {QStringLiteral("listMenu"), &listMenu},
        {QStringLiteral("pressPill"), &pressPill},
        {QStringLiteral("agentsScope"), &agentsScope},
        {QStringLiteral("focusListTitle"), &focusListTitle},
        {QStringLiteral("endEditing"), &endEditing},
        {QStringLiteral("nameInPlace"), &nameInPlace},
    };
    return table;
}

} // namespace tf::app::AddFieldSteps
