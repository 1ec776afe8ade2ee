/*
 * Carries out script steps on the to-do list and the sidebar by calling what a click, a drag or a
 * menu choice would call. bodies() maps a step's name to a function that gets the shared commands,
 * with model, controller and router in their context, and the argument as text. Most steps turn
 * titles into row indices of drawnRows(), so they act on the list as it was last drawn. No body
 * awaits anything, so each does its work in one go. Where a target is missing, menu, rowMenu and
 * dropOnList can record the step as skipped, while the others return silently or act on no row.
 */
#include "app/automation/steps/RowSteps.h"

#include "app/automation/finders/PaneFinders.h"
#include "app/automation/RunRecords.h"
#include "app/automation/ScriptDriver.h"
#include "app/automation/finders/ScriptFinders.h"
#include "app/automation/finders/ScriptLookups.h"
#include "app/automation/ScriptedConfirmation.h"
#include "app/automation/SnapshotLog.h"
#include "app/automation/SnapshotScript.h"
#include "app/automation/UndoStepGroup.h"
#include "app/automation/steps/detail/DetailSteps.h"
#include "app/automation/steps/StepMenus.h"
#include "app/shell/AppModel.h"
#include "app/sidebar/SidebarViewController.h"
#include "app/tasks/cells/TaskCell.h"
#include "app/tasks/cells/TaskRowView.h"
#include "app/tasks/commands/TaskActions.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/tasks/list/TaskTableView.h"
#include "app/views/marks/ThemeCheckbox.h"
#include "app/window/MainWindowController.h"
#include "core/store/Store.h"
#include "kit/actions/ActionRouter.h"
#include "kit/tables/OutlineTable.h"

#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>

#include <memory>

namespace tf::app::RowSteps {

namespace {

using Context = ScriptCommands::Context;

// A result that isn't null also proves that the context has a controller. menu, rowMenu and
// dropOnList rely on this when they use c.controller without a check of their own.
TaskListViewController* tasksOf(const Context& c)
{
    return c.controller ? c.controller->tasks() : nullptr;
}

// For steps where neither order nor repetition counts: "Bread,Eggs,Bread" becomes a set of two
// titles, and the rows then come from the drawn list.
QSet<QString> titleSet(const QString& text)
{
    const QStringList titles = SnapshotScript::pieces(text, QLatin1Char(','));
    return QSet<QString>(titles.begin(), titles.end());
}

// Writes titles for the log, such as ["Complete", "Star"], and [] for none. Quotes inside a title
// are not escaped.
QString printed(const QStringList& titles)
{
    QStringList quoted;
    for (const QString& title : titles) {
        quoted << QLatin1Char('"') + title + QLatin1Char('"');
    }
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Replaces the selection with the shown tasks that carry one of the titles. Equal titles are all
// taken, so "Eggs|Milk" can select three tasks, and titles nobody has leave an empty selection.
QCoro::Task<void> select(ScriptCommands& commands, QString argument)
{
    AppModel* model = commands.context().model;
    if (!model) {
        co_return;
    }
    const SelectionContents::Shown shown = model->shownTasks();
    std::vector<TaskRecord> all = shown.open;
    // Done tasks go after the open ones, because the selection follows the order of this vector
    // and not that of the argument.
    all.insert(all.end(), shown.done.begin(), shown.done.end());
    const QStringList titles = SnapshotScript::pieces(argument);
    model->setSelectedTaskIDs(ScriptLookups::taskIDs(ScriptDriver::tasksTitledAnyOf(all, titles)));
}

QCoro::Task<void> completeSelected(ScriptCommands& commands, QString)
{
    if (TaskListViewController* tasks = tasksOf(commands.context())) {
        tasks->actions()->toggleCompleted(nullptr);
    }
    co_return;
}

// A row of -1 means a click on no row. The flag says whether the row was already the sole
// selection; it is worked out before handleClick runs and can change the selection.
void clickRowAt(TaskListViewController& tasks, int row)
{
    TaskTableView& table = *tasks.table();
    table.handleClick(row, row >= 0 && table.selectedRows() == std::vector<int>{row});
}

// "Milk@2" clicks the second row titled Milk: with Milk in rows 0 and 2, n is 2 and rows[1] gives
// row 2. A count that is no number is taken as 1. A miss, such as "Milk@3" or "Milk@0", still
// clicks, but on no row, so it clears the selection instead of keeping it.
QCoro::Task<void> clickRow(ScriptCommands& commands, QString argument)
{
    TaskListViewController* tasks = tasksOf(commands.context());
    if (!tasks) {
        co_return;
    }
    const QStringList pieces = SnapshotScript::pieces(argument, QLatin1Char('@'));
    const std::int64_t n = pieces.size() == 2 ? SnapshotScript::number(pieces[1]).value_or(1) : 1;
    const std::vector<int> rows = PaneFinders::rowIndices(pieces.value(0), tasks->drawnRows());
    // Both bounds are checked before the subtraction and the cast below, so a zero, negative or
    // very large count never becomes an index.
    const bool found = n >= 1 && n <= static_cast<std::int64_t>(rows.size());
    clickRowAt(*tasks, found ? rows[static_cast<std::size_t>(n - 1)] : -1);
}

QCoro::Task<void> clickEmpty(ScriptCommands& commands, QString)
{
    if (TaskListViewController* tasks = tasksOf(commands.context())) {
        clickRowAt(*tasks, -1);
    }
    co_return;
}

// Clicks beside the first row, at its middle height. An empty table is left alone because there is
// no row to measure.
QCoro::Task<void> clickMargin(ScriptCommands& commands, QString argument)
{
    TaskListViewController* tasks = tasksOf(commands.context());
    if (!tasks) {
        co_return;
    }
    TaskTableView& table = *tasks->table();
    if (table.numberOfRows() == 0) {
        co_return;
    }
    const QRect inContent = table.rectOfRow(0);
    // rectOfRow counts from the top of the content. Taking off the scroll value gives the place in
    // the viewport: a row at 0 in a list scrolled by 30 lies at -30. The mapping below then turns
    // that into the pane's coordinates, which clickedMargin is given.
    const QRect inViewport = inContent.translated(0, -table.verticalScrollBar()->value());
    const QRect row(table.viewport()->mapTo(tasks, inViewport.topLeft()), inViewport.size());
    // Aims 8 pixels outside the row but stays 2 pixels inside the pane. A row starting at 20 gives
    // x = 12, and one starting at 5 gives 2, not -3. An argument other than "left" means the right
    // side.
    const int x = argument == QStringLiteral("left") ? std::max(2, row.left() - 8)
                                                     : std::min(tasks->width() - 2, row.right() + 8);
    tasks->clickedMargin(QPoint(x, row.center().y()));
}

QCoro::Task<void> tap(ScriptCommands& commands, QString argument)
{
    TaskListViewController* tasks = tasksOf(commands.context());
    if (!tasks) {
        co_return;
    }
    const std::optional<int> row = PaneFinders::rowIndex(argument, tasks->drawnRows());
    if (!row) {
        co_return;
    }
    // Scrolls before asking for the row's widget, so that the row is in view by then. If there is
    // still no card, cell or check box, nothing is clicked.
    tasks->table()->scrollToRow(*row);
    auto* card = qobject_cast<TaskRowView*>(tasks->table()->widgetForRow(*row));
    if (card && card->cell() && card->cell()->check()) {
        card->cell()->check()->click();
    }
}

// The to-do context menu as a right click on `row` fills it.
std::unique_ptr<QMenu> rowMenuFor(TaskListViewController& tasks, int row)
{
    // The table is the parent, but the returned pointer owns the menu. A QObject leaves its parent
    // when it is deleted, so the table won't delete it a second time. Its actions die with it, so
    // callers must keep the pointer until the item has run.
    auto menu = std::make_unique<QMenu>(tasks.table());
    tasks.fillContextMenu(*tasks.table(), *menu, row);
    // The menu is never popped up here, so the work due before showing is called by hand, once the
    // items are in.
    StepMenus::aboutToShow(*menu);
    return menu;
}

std::unique_ptr<QMenu> sidebarMenuFor(SidebarViewController& sidebar, const SidebarNode& node)
{
    auto menu = std::make_unique<QMenu>(&sidebar);
    sidebar.fillMenu(*menu, node);
    StepMenus::aboutToShow(*menu);
    return menu;
}

// Two pieces, "row|Bread", record the menu's titles; exactly three, "row|Bread|Star", also run an
// item. The comment and page places are handed to DetailSteps.
QCoro::Task<void> menu(ScriptCommands& commands, QString argument)
{
    const Context& c = commands.context();
    // A plain split keeps empty pieces, so an empty argument still gives one piece and is refused
    // by the size check.
    const QStringList pieces = argument.split(QLatin1Char('|'));
    TaskListViewController* tasks = tasksOf(c);
    if (pieces.size() < 2 || !tasks) {
        ScriptCommands::recordSkipped(QStringLiteral("menu"), argument);
        co_return;
    }
    const QString& where = pieces[0];
    if (where == QStringLiteral("comment") || where == QStringLiteral("page")) {
        DetailSteps::menu(c, pieces, argument);
        co_return;
    }
    std::unique_ptr<QMenu> opened;
    // The responder that the items are performed against: the list for a row, the sidebar for a
    // sidebar row. It is set together with `opened`, so it is null only when no menu was opened.
    kit::Responder* owner = nullptr;
    if (where == QStringLiteral("row")) {
        if (const std::optional<int> row = PaneFinders::rowIndex(pieces[1], tasks->drawnRows())) {
            opened = rowMenuFor(*tasks, *row);
            owner = tasks;
        }
    } else if (where == QStringLiteral("sidebar")) {
        SidebarViewController* sidebar = c.controller->sidebar();
        const std::optional<SidebarNode> node = PaneFinders::sidebarNode(pieces[1], PaneFinders::sidebarNodes(*sidebar));
        if (node) {
            opened = sidebarMenuFor(*sidebar, *node);
            owner = sidebar;
        }
    }
    if (!opened) {
        ScriptCommands::recordSkipped(QStringLiteral("menu"), argument);
        co_return;
    }
    // Recorded before the item runs, so the titles are those the menu opened with. A second visit
    // to the same row replaces its entry.
    RunRecords::menus().insert(where + QLatin1Char(':') + pieces[1], StepMenus::titles(*opened));
    if (pieces.size() == 3) {
        const std::optional<QAction*> item = ScriptFinders::menuItem(pieces[2], opened->actions());
        if (!item) {
            ScriptCommands::recordSkipped(QStringLiteral("menu"), argument);
        } else {
            // Confirms what the item asks while it runs. It needs a name: a temporary would be
            // gone at the semicolon, before perform is called.
            const ScriptedConfirmation yes;
            StepMenus::perform(*item, owner, c.router, c.controller->window());
        }
    }
    // Reached whether or not an item ran or was found, so the ring doesn't outlast the menu.
    if (where == QStringLiteral("row")) {
        PaneFinders::clearMenuRing(*tasks);
    }
}

QCoro::Task<void> rowMenu(ScriptCommands& commands, QString argument)
{
    const Context& c = commands.context();
    TaskListViewController* tasks = tasksOf(c);
    const qsizetype bar = argument.indexOf(QLatin1Char('|'));
    QStringList pieces;
    if (bar < 0) {
        pieces = SnapshotScript::pieces(argument);
    } else {
        // Cuts at the first bar only, so a later one stays in the path: "Eggs|Move to List>Pantry"
        // gives "Eggs" and "Move to List>Pantry". Empty halves are dropped, and anything but two
        // pieces ends the step silently.
        pieces = QStringList{argument.left(bar), argument.mid(bar + 1)};
        pieces.removeAll(QString());
    }
    if (!tasks || pieces.size() != 2) {
        co_return;
    }
    // An unknown title doesn't end the step. The menu is filled for row -1, that is for the
    // selection, and a failure is then logged with the titles it had.
    const int row = PaneFinders::rowIndex(pieces[0], tasks->drawnRows()).value_or(-1);
    const std::unique_ptr<QMenu> opened = rowMenuFor(*tasks, row);
    // Read while the menu counts as open, before menuDidClose below.
    RunRecords::menuRings().append(PaneFinders::menuTargetTitles(*tasks));
    const QStringList path = SnapshotScript::pieces(pieces[1], QLatin1Char('>'));
    QAction* target = nullptr;
    QList<QAction*> level = opened->actions();
    for (qsizetype i = 0; i < path.size(); ++i) {
        const std::optional<QAction*> item = ScriptFinders::menuItem(path[i], level);
        target = item.value_or(nullptr);
        if (!target) {
            break;
        }
        // Goes down a level only if more of the path follows, so a path ending on a submenu has
        // the submenu's own item as target. Otherwise the level is emptied: in "Star>Other", Star
        // has no submenu, "Other" finds nothing and the target ends up null.
        if (QMenu* sub = target->menu(); sub && i + 1 < path.size()) {
            StepMenus::aboutToShow(*sub);
            level = sub->actions();
        } else {
            level.clear();
        }
    }
    QWidget* window = c.controller->window();
    // Settled before menuDidClose, which is called on both outcomes, so a refused item closes the
    // menu as well.
    const bool usable = target && StepMenus::enabled(target, tasks, c.router, window);
    tasks->actions()->menuDidClose();
    if (usable) {
        // Holds what the item changes together as one undo step; the group ends when the block is
        // left. Unlike in menu, no ScriptedConfirmation is held here.
        const UndoStepGroup group(c.controller->undoManager(), true);
        StepMenus::perform(target, tasks, c.router, window);
        co_return;
    }
    snapshotLog(QStringLiteral("snapshot: no usable ") + pieces[1] + QStringLiteral(" in the row menu: ")
                + printed(ScriptFinders::menuTitles(opened->actions())));
    ScriptCommands::recordSkipped(QStringLiteral("rowMenu"), argument);
}

QCoro::Task<void> dragStart(ScriptCommands& commands, QString argument)
{
    TaskListViewController* tasks = tasksOf(commands.context());
    if (!tasks) {
        co_return;
    }
    const std::vector<int> rows = PaneFinders::rowIndices(titleSet(argument), tasks->drawnRows());
    if (!rows.empty()) {
        // The data is freed at once, since the dropping steps name their rows again and don't read
        // it. The drag is marked below even if no title matched.
        const std::unique_ptr<QMimeData> carried(tasks->dragData(*tasks->table(), rows));
    }
    tasks->markDraggingFromList();
}

QCoro::Task<void> dragTo(ScriptCommands& commands, QString argument)
{
    TaskListViewController* tasks = tasksOf(commands.context());
    const QStringList pieces = SnapshotScript::pieces(argument);
    if (!tasks || pieces.isEmpty()) {
        co_return;
    }
    const QStringList ids = PaneFinders::rowIDs(SnapshotScript::pieces(pieces[0], QLatin1Char(',')), tasks->drawnRows());
    if (pieces.size() != 2 || ids.isEmpty()) {
        co_return;
    }
    // "end" is the count of drawn rows with the moved ones still included: 4 in a list of four,
    // even when two of them move. Text that is no number gives 0, the top.
    const int position = pieces[1] == QStringLiteral("end")
        ? static_cast<int>(tasks->drawnRows().size())
        : static_cast<int>(SnapshotScript::number(pieces[1]).value_or(0));
    tasks->moveTasks(ids, position);
}

QCoro::Task<void> dragEnded(ScriptCommands& commands, QString)
{
    if (TaskListViewController* tasks = tasksOf(commands.context())) {
        tasks->dragEnded(*tasks->table());
    }
    co_return;
}

QCoro::Task<void> hideRows(ScriptCommands& commands, QString argument)
{
    if (TaskListViewController* tasks = tasksOf(commands.context())) {
        tasks->table()->hideRows(PaneFinders::rowIndices(titleSet(argument), tasks->drawnRows()));
    }
    co_return;
}

// Turns an exception from reading the lists into "no such list", so dropOnList records a skipped
// step instead of letting it escape.
std::optional<ListRecord> listNamed(const AppModel& model, const QString& title)
{
    try {
        return ScriptLookups::listNamed(title, model.store().lists());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QCoro::Task<void> dropOnList(ScriptCommands& commands, QString argument)
{
    const Context& c = commands.context();
    TaskListViewController* tasks = tasksOf(c);
    const QStringList pieces = SnapshotScript::pieces(argument);
    const QStringList ids = tasks && !pieces.isEmpty() ? PaneFinders::rowIDs(titleSet(pieces[0]), tasks->drawnRows())
                                                       : QStringList();
    const std::optional<ListRecord> list = pieces.size() >= 2 && c.model ? listNamed(*c.model, pieces[1]) : std::nullopt;
    // Ids can only come from an existing list pane, so past this check both `tasks` and
    // c.controller are known to be there.
    if (ids.isEmpty() || !list) {
        ScriptCommands::recordSkipped(QStringLiteral("dropOnList"), argument);
        co_return;
    }
    c.controller->sidebar()->moveTasks(ids, list->id);
    // A third piece, whatever its text, also ends the drag. With two pieces the drag stays marked
    // until a dragEnded step.
    if (pieces.size() == 3) {
        tasks->dragEnded(*tasks->table());
    }
}

// Works on the current selection, not on titles, so a select step has to come first. A name that
// is no smart list does nothing.
QCoro::Task<void> dropOn(ScriptCommands& commands, QString argument)
{
    const Context& c = commands.context();
    const std::optional<SmartList> smart = Store::smartListFromRawValue(argument);
    if (smart && c.controller && c.model) {
        c.controller->sidebar()->setDueOrAssign(c.model->selectedTaskIDs(), *smart);
    }
    co_return;
}

QCoro::Task<void> scrollTasks(ScriptCommands& commands, QString argument)
{
    TaskListViewController* tasks = tasksOf(commands.context());
    if (!tasks) {
        co_return;
    }
    TaskTableView& table = *tasks->table();
    QScrollBar& bar = *table.verticalScrollBar();
    if (argument == QStringLiteral("bottom")) {
        if (table.numberOfRows() > 0) {
            bar.setValue(bar.maximum());
        }
        co_return;
    }
    const std::optional<int> row = argument == QStringLiteral("top")
        ? (table.numberOfRows() > 0 ? std::optional<int>(0) : std::nullopt)
        : PaneFinders::rowIndex(argument, tasks->drawnRows());
    // drawnRows() can hold more rows than the table counts, so an index found there is checked
    // against the table before its rectangle is asked for.
    if (!row || *row >= table.numberOfRows()) {
        co_return;
    }
    // The scroll bar keeps the value within the content, as the list's
    // own scrolling does.
    bar.setValue(table.rectOfRow(*row).top() - table.topInset());
}

QCoro::Task<void> rowsNow(ScriptCommands& commands, QString)
{
    TaskListViewController* tasks = tasksOf(commands.context());
    if (!tasks) {
        co_return;
    }
    const PaneFinders::Rows& rows = tasks->drawnRows();
    QStringList labels = PaneFinders::rowLabels(rows, tasks->table()->hiddenRows());
    const int tableRows = tasks->table()->numberOfRows();
    // The pane and the table keep separate counts. If four rows are drawn and the table has three,
    // "table has 3 rows" is added after the four labels.
    if (tableRows != static_cast<int>(rows.size())) {
        labels << QStringLiteral("table has ") + QString::number(tableRows) + QStringLiteral(" rows");
    }
    RunRecords::rowsSeen().append(labels);
}

} // namespace

const std::map<QString, ScriptCommands::Body>& bodies()
{
    // Built on the first call and kept until the program ends, so the reference stays valid. A
    // step can be run by name only if it has an entry here.
    static const std::map<QString, ScriptCommands::Body> table = {
        {QStringLiteral("select"), &select},
        {QStringLiteral("completeSelected"), &completeSelected},
        {QStringLiteral("clickRow"), &clickRow},
        {QStringLiteral("clickEmpty"), &clickEmpty},
        {QStringLiteral("clickMargin"), &clickMargin},
        {QStringLiteral("tap"), &tap},
        {QStringLiteral("menu"), &menu},
        {QStringLiteral("rowMenu"), &rowMenu},
        {QStringLiteral("dragStart"), &dragStart},
        {QStringLiteral("dragTo"), &dragTo},
        {QStringLiteral("dragEnded"), &dragEnded},
        {QStringLiteral("hideRows"), &hideRows},
        {QStringLiteral("dropOnList"), &dropOnList},
        {QStringLiteral("dropOn"), &dropOn},
        {QStringLiteral("scrollTasks"), &scrollTasks},
        {QStringLiteral("rowsNow"), &rowsNow},
    };
    return table;
}

} // namespace tf::app::RowSteps
