/*
 * Holds the bodies of the script steps that move around the program and the table that finds them
 * by name. Each body takes the window controller, model or settle from the context when it runs,
 * and does nothing when the one it needs is missing. Only "show" suspends, waiting for a selection
 * to exist; the others do their work in one go. Menu steps go through StepMenus, so an item runs
 * only if its responder allows it.
 */
#include "app/automation/steps/SidebarSteps.h"

#include "app/automation/finders/PaneFinders.h"
#include "app/automation/RunRecords.h"
#include "app/automation/ScriptEngineActions.h"
#include "app/automation/finders/ScriptFinders.h"
#include "app/automation/finders/ScriptLookups.h"
#include "app/automation/ScriptedConfirmation.h"
#include "app/automation/Settle.h"
#include "app/automation/SnapshotScript.h"
#include "app/automation/steps/StepMenus.h"
#include "app/shell/AppModel.h"
#include "app/sidebar/SidebarViewController.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/window/MainWindowController.h"
#include "core/model/records/MembershipRecord.h"
#include "core/store/Store.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/SplitController.h"
#include "kit/tables/OutlineTable.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>

namespace tf::app::SidebarSteps {

namespace {

using Context = ScriptCommands::Context;

// In seconds: how long "show" waits for its name to resolve before it gives up.
constexpr double showLimit = 3.0;
// The pane widths used when a step's argument is not a number.
constexpr double defaultSidebarWidth = 248.0;
constexpr double defaultDetailWidth = 320.0;

// Null without a window controller, so callers need only the one check on the result.
SidebarViewController* sidebarOf(const Context& c)
{
    return c.controller ? c.controller->sidebar() : nullptr;
}

TaskListViewController* tasksOf(const Context& c)
{
    return c.controller ? c.controller->tasks() : nullptr;
}

// The argument is a row's title, optionally followed by "|" and an item's title: "Old Things" only
// records the menu, "Old Things|Delete List…" also runs that item. A title no row has ends the
// step with nothing recorded here.
QCoro::Task<void> sidebarMenu(ScriptCommands& commands, QString argument)
{
    const Context& c = commands.context();
    SidebarViewController* sidebar = sidebarOf(c);
    // Splitting yields at least one piece even for an empty argument, so pieces[0] is there;
    // pieces[1] needs the size check below.
    const QStringList pieces = argument.split(QLatin1Char('|'));
    const std::optional<SidebarNode> node
        = sidebar ? PaneFinders::sidebarNode(pieces[0], PaneFinders::sidebarNodes(*sidebar)) : std::nullopt;
    if (!node) {
        co_return;
    }
    QMenu menu(sidebar);
    sidebar->fillMenu(menu, *node);
    // Must come before the titles are read, because the items are validated and titled in answer
    // to this signal.
    StepMenus::aboutToShow(menu);
    // Recorded before an item runs, so that the report has the menu as it was offered, even when
    // the item asked for is not in it.
    RunRecords::sidebarMenu() = StepMenus::titles(menu);
    if (pieces.size() < 2) {
        co_return;
    }
    if (const std::optional<QAction*> item = ScriptFinders::menuItem(pieces[1], menu.actions())) {
        // Named, so that it lives until the block ends and is in force while the item runs; an
        // unnamed temporary would be gone before the call below.
        const ScriptedConfirmation yes;
        // The controller needs no check here: a node was found, so there is a sidebar, and that
        // came from the controller.
        StepMenus::perform(*item, sidebar, c.router, c.controller->window());
    }
}

QCoro::Task<void> newList(ScriptCommands& commands, QString)
{
    if (SidebarViewController* sidebar = sidebarOf(commands.context())) {
        sidebar->newList();
    }
    // Nothing is awaited, but without a co_return the function would not be a coroutine and would
    // have to build its task by hand.
    co_return;
}

QCoro::Task<void> newFolder(ScriptCommands& commands, QString)
{
    if (SidebarViewController* sidebar = sidebarOf(commands.context())) {
        // Sent as a selector with no item behind it, since a folder made at the top needs no
        // represented object.
        sidebar->perform(QStringLiteral("newFolder:"), nullptr);
    }
    co_return;
}

// Matches folders only: the title of a list gives nothing, even though the sidebar has a row for
// it.
std::optional<SidebarNode> folderNamed(SidebarViewController& sidebar, const QString& title)
{
    return PaneFinders::folderNode(title, PaneFinders::sidebarNodes(sidebar));
}

// Unlike the other steps here, a missing folder is recorded as skipped, so the report shows a
// script that named one too early or wrongly.
QCoro::Task<void> newListInFolder(ScriptCommands& commands, QString argument)
{
    SidebarViewController* sidebar = sidebarOf(commands.context());
    const std::optional<SidebarNode> folder = sidebar ? folderNamed(*sidebar, argument) : std::nullopt;
    if (!folder) {
        ScriptCommands::recordSkipped(QStringLiteral("newListInFolder"), argument);
        co_return;
    }
    // The item the folder's context menu would send.
    QAction item;
    // perform takes only a selector and an item, so the folder travels as the item's represented
    // object.
    kit::ActionRouter::setRepresentedObject(&item, QVariant::fromValue(*folder));
    sidebar->perform(QStringLiteral("newListInFolder:"), &item);
}

// Flips the folder's state, so running it twice puts the folder back as it was. A title that is no
// folder changes nothing and is not recorded here.
QCoro::Task<void> toggleFolder(ScriptCommands& commands, QString argument)
{
    SidebarViewController* sidebar = sidebarOf(commands.context());
    if (const std::optional<SidebarNode> folder = sidebar ? folderNamed(*sidebar, argument) : std::nullopt) {
        sidebar->toggleExpanded(folder->key());
    }
    co_return;
}

QCoro::Task<void> hideSidebar(ScriptCommands& commands, QString)
{
    if (MainWindowController* controller = commands.context().controller) {
        // Sets the state and does not flip it: a second "hideSidebar" leaves the sidebar hidden.
        controller->split().setCollapsed(MainWindowController::sidebarPane, true, false);
    }
    co_return;
}

QCoro::Task<void> scrollSidebar(ScriptCommands& commands, QString)
{
    if (SidebarViewController* sidebar = sidebarOf(commands.context())) {
        kit::RowTable& rows = sidebar->outline().table();
        // With ten rows this scrolls to row 9; without the check an empty sidebar would ask for
        // row -1.
        if (rows.numberOfRows() > 0) {
            rows.scrollToRow(rows.numberOfRows() - 1);
        }
    }
    co_return;
}

QCoro::Task<void> back(ScriptCommands& commands, QString)
{
    if (AppModel* model = commands.context().model) {
        model->goBack();
    }
    co_return;
}

QCoro::Task<void> forward(ScriptCommands& commands, QString)
{
    if (AppModel* model = commands.context().model) {
        model->goForward();
    }
    co_return;
}

// A search is a selection like a list is, so "back" and "forward" move through it too. The whole
// argument is the text searched for.
QCoro::Task<void> search(ScriptCommands& commands, QString argument)
{
    if (AppModel* model = commands.context().model) {
        model->setSelection(Selection::search(argument));
    }
    co_return;
}

// Opens a window on the list named by the argument. A name that matches no list still opens one,
// with no selection passed along.
QCoro::Task<void> newWindow(ScriptCommands& commands, QString argument)
{
    const Context& c = commands.context();
    if (!c.openWindow || !c.model) {
        co_return;
    }
    std::optional<ListRecord> list;
    try {
        list = ScriptLookups::listNamed(argument, c.model->store().lists());
    } catch (const std::exception&) {
        // An unreadable store names no list: the window opens all the same.
    }
    c.openWindow(list ? std::optional<Selection>(Selection::list(list->id)) : std::nullopt);
}

// Selects what the argument names, a list or a smart list, at once if it exists or when it appears
// within showLimit. If time runs out the selection stays as it was.
QCoro::Task<void> show(ScriptCommands& commands, QString argument)
{
    const Context& c = commands.context();
    if (!c.settle || !c.model) {
        co_return;
    }
    // The model may go while the step is suspended, so it is held weakly and tested both in the
    // probe and after the await.
    QPointer<AppModel> model = c.model;
    // Captures copies, because the probe is handed to the settle and run again during the wait; an
    // empty answer means not yet.
    std::function<std::optional<Selection>()> probe = [model, argument]() -> std::optional<Selection> {
        return model ? ScriptFinders::resolveSelection(argument, model->store()) : std::nullopt;
    };
    // Made before the await: this compiler destroys temporaries of an await
    // expression twice.
    QCoro::Task<std::optional<Selection>> waiting = c.settle->until<Selection>(showLimit, std::move(probe));
    const std::optional<Selection> found = co_await std::move(waiting);
    if (found && model) {
        model->setSelection(*found);
    }
}

// Changes the width alone and keeps the height. The width is rounded, so 900.6 becomes 901, and an
// argument that is no number keeps the present width.
QCoro::Task<void> windowWidth(ScriptCommands& commands, QString argument)
{
    MainWindowController* controller = commands.context().controller;
    QMainWindow* window = controller ? controller->window() : nullptr;
    if (!window) {
        co_return;
    }
    const std::optional<double> width = SnapshotScript::decimal(argument);
    window->resize(width ? qRound(*width) : window->width(), window->height());
}

// The split takes whole pixels, so a fractional width is rounded here for both panes.
void setPaneWidth(MainWindowController* controller, int pane, double width)
{
    if (controller) {
        controller->split().setThicknessNow(pane, qRound(width));
    }
}

// "280" gives 280 pixels; an argument that does not parse gives defaultSidebarWidth.
QCoro::Task<void> sidebarWidth(ScriptCommands& commands, QString argument)
{
    setPaneWidth(commands.context().controller, MainWindowController::sidebarPane,
        SnapshotScript::decimal(argument).value_or(defaultSidebarWidth));
    co_return;
}

QCoro::Task<void> detailWidth(ScriptCommands& commands, QString argument)
{
    setPaneWidth(commands.context().controller, MainWindowController::detailPane,
        SnapshotScript::decimal(argument).value_or(defaultDetailWidth));
    co_return;
}

// Acts on the invitation of the list now shown, so a script has to select that list first, for
// example with "show".
QCoro::Task<void> acceptInvitation(ScriptCommands& commands, QString)
{
    if (TaskListViewController* tasks = tasksOf(commands.context())) {
        tasks->acceptInvitation();
    }
    co_return;
}

QCoro::Task<void> declineInvitation(ScriptCommands& commands, QString)
{
    if (TaskListViewController* tasks = tasksOf(commands.context())) {
        tasks->declineInvitation();
    }
    co_return;
}

QCoro::Task<void> reportInvitation(ScriptCommands& commands, QString)
{
    if (TaskListViewController* tasks = tasksOf(commands.context())) {
        tasks->reportInvitation();
    }
    co_return;
}

// Accepts every pending invitation the store knows, whichever list is shown. One that has not
// reached the store yet is not waited for.
QCoro::Task<void> acceptInvites(ScriptCommands& commands, QString)
{
    AppModel* model = commands.context().model;
    if (!model) {
        co_return;
    }
    std::vector<MembershipRecord> memberships;
    try {
        // A copy taken before the loop, so that accepting one membership cannot disturb the walk
        // over the rest.
        memberships = model->store().myMemberships();
    } catch (const std::exception&) {
        co_return;
    }
    for (const MembershipRecord& membership : memberships) {
        // Accepted memberships are passed over, so repeating the step sends nothing for them
        // again.
        if (!membership.isAccepted()) {
            model->perform(ScriptEngineActions::acceptInvite(membership.id));
        }
    }
}

} // namespace

// The keys are the names scripts use, so renaming one breaks the scripts that have it. The table
// is built on the first call and lives as long as the program, which keeps the returned reference
// valid.
const std::map<QString, ScriptCommands::Body>& bodies()
{
    static const std::map<QString, ScriptCommands::Body> table = {
        {QStringLiteral("sidebarMenu"), &sidebarMenu},
        {QStringLiteral("newList"), &newList},
        {QStringLiteral("newFolder"), &newFolder},
        {QStringLiteral("newListInFolder"), &newListInFolder},
        {QStringLiteral("toggleFolder"), &toggleFolder},
        {QStringLiteral("hideSidebar"), &hideSidebar},
        {QStringLiteral("scrollSidebar"), &scrollSidebar},
        {QStringLiteral("back"), &back},
        {QStringLiteral("forward"), &forward},
        {QStringLiteral("search"), &search},
        {QStringLiteral("newWindow"), &newWindow},
        {QStringLiteral("show"), &show},
        {QStringLiteral("windowWidth"), &windowWidth},
        {QStringLiteral("sidebarWidth"), &sidebarWidth},
        {QStringLiteral("detailWidth"), &detailWidth},
        {QStringLiteral("acceptInvitation"), &acceptInvitation},
        {QStringLiteral("declineInvitation"), &declineInvitation},
        {QStringLiteral("reportInvitation"), &reportInvitation},
        {QStringLiteral("acceptInvites"), &acceptInvites},
    };
    return table;
}

} // namespace tf::app::SidebarSteps
