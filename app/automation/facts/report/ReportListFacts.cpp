/*
 * Gathers what the report says of the to-do list into one ReportListFacts. It starts from a full
 * set of empty values, so the keys are there even without a list, and then replaces them from the
 * controller, its table and its model. The rows, the "kinds" map and the "row_lines" texts travel
 * beside the JSON object, not in it. The helpers count on `reportListFacts` having checked the
 * table and the model before it calls them.
 */
#include "app/automation/facts/report/ReportListFacts.h"
#include "app/automation/facts/window/StoredTasks.h"

#include "app/automation/ScriptDriver.h"
#include "app/automation/windows/SnapshotWindows.h"
#include "app/automation/facts/probes/LayoutProbes.h"
#include "app/automation/facts/report/ReportMenus.h"
#include "app/automation/facts/probes/RowVisibility.h"
#include "app/automation/facts/report/TaskTableFacts.h"
#include "app/shell/AppModel.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/tasks/list/TaskTableView.h"

#include <QJsonArray>
#include <QScrollBar>

#include <utility>

namespace tf::app {

namespace {

// These two name entries kept outside `keys`. The same constant seeds the empty entry and later
// fills it, so the two cannot drift apart.
const QString kindsKey = QStringLiteral("kinds");
const QString rowLinesKey = QStringLiteral("row_lines");

QJsonArray texts(const QStringList& list)
{
    return QJsonArray::fromStringList(list);
}

QString kindName(const TaskRecord& task)
{
    const std::optional<TaskRecord::Kind> kind =
        task.kindValue ? TaskRecord::kindFromRawValue(*task.kindValue) : std::nullopt;
    return TaskRecord::rawValue(kind.value_or(TaskRecord::Kind::todo));
}

// "starred" and "kinds", over the open to-dos the selection shows.
void addShownTasks(const AppModel& model, ReportListFacts& facts)
{
    // One list feeds both loops, so "starred" and "kinds" speak of the same to-dos.
    const std::vector<TaskRecord> shown = model.shownTasks().open;
    QJsonArray starred;
    for (const TaskRecord& task : ScriptDriver::starredOnly(shown)) {
        starred.append(task.title);
    }
    FactMaps::TextMap kinds;
    kinds.reserve(shown.size());
    for (const TaskRecord& task : shown) {
        // Titles may repeat at this point; `firstByKey` makes the map out of the pairs.
        kinds.emplace_back(task.title, kindName(task));
    }
    facts.textMaps[kindsKey] = FactMaps::firstByKey(std::move(kinds));
    facts.keys.insert(QStringLiteral("starred"), starred);
}

// -1 means there is no picture to measure, which a fraction of 0, a picture with nothing drawn,
// must not be mistaken for.
QJsonValue dragImageDrawn(const TaskListViewController& tasks)
{
    const std::optional<TaskListViewController::DragPicture> picture = tasks.dragPicture(0);
    if (!picture) {
        return -1;
    }
    return TaskListViewController::drawnFraction(picture->image.toImage());
}

// -1 stands for no scroller. The policy is asked as well because a Qt scroll area has its scroll
// bar object even when the bar is always off. The table is dereferenced unchecked, so the caller
// must have made sure of it.
QJsonValue scrollerGap(const TaskListViewController& tasks)
{
    const TaskTableView& table = *tasks.table();
    const QScrollBar* scroller = table.verticalScrollBar();
    if (!scroller || table.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
        return -1;
    }
    return LayoutProbes::gapToListEdge(*scroller, tasks);
}

// Replaces `rows` and the table's keys in `facts`. Only the rows are moved out of `table`, which
// is why its `emptyState` can still be read at the end.
void addTable(TaskListViewController& tasks, const StoredTasks& stored, QJsonObject& facts, RowFactsByTitle& rows)
{
    TaskTableFacts table = TaskTableFacts::of(tasks, stored);
    const TaskRowVisibility visibility = taskRowVisibility(tasks);
    rows = std::move(table.rows);
    facts.insert(QStringLiteral("tasks_in_view"), texts(visibility.cellsInView));
    facts.insert(QStringLiteral("tasks_undrawn"), texts(visibility.undrawn));
    facts.insert(QStringLiteral("task_rows_in_view"), texts(visibility.rowsInView));
    facts.insert(QStringLiteral("hidden_rows"), static_cast<int>(tasks.table()->hiddenRows().size()));
    facts.insert(QStringLiteral("table_rows"), tasks.table()->numberOfRows());
    facts.insert(QStringLiteral("empty_state"), table.emptyState);
}

// What the keys hold when there is no list. A key added to `reportListFacts` after its early
// return needs an entry here too, or it would be absent from such a report. "list_history_shown"
// is left out because it is set before that return.
QJsonObject emptyFacts()
{
    return {{QStringLiteral("filter_bar"), QJsonObject()},
        {QStringLiteral("list_menu"), QJsonArray()},
        {QStringLiteral("selected_rows"), QJsonArray()}, {QStringLiteral("row_menu"), QJsonArray()},
        {QStringLiteral("sort_menu"), QJsonArray()}, {QStringLiteral("tasks_in_view"), QJsonArray()},
        {QStringLiteral("tasks_undrawn"), QJsonArray()}, {QStringLiteral("task_rows_in_view"), QJsonArray()},
        {QStringLiteral("hidden_rows"), 0}, {QStringLiteral("table_rows"), 0},
        {QStringLiteral("empty_state"), QString()}, {QStringLiteral("drag_image_drawn"), -1},
        {QStringLiteral("scroller_gap"), -1}, {QStringLiteral("starred"), QJsonArray()}};
}

} // namespace

ReportListFacts reportListFacts(TaskListViewController* tasks, const StoredTasks& stored)
{
    // "kinds" and "row_lines" get empty entries at once, so they too are present if the function
    // returns early.
    ReportListFacts out{emptyFacts(), {}, {{kindsKey, {}}}, {{rowLinesKey, {}}}};
    QJsonObject& facts = out.keys;
    // Asked before the check below, since this window is looked up by name and needs no list.
    facts.insert(QStringLiteral("list_history_shown"), SnapshotWindows::find(QStringLiteral("listHistory")) != nullptr);
    // The calls below dereference the table and the model with no check of their own, so all three
    // must hold.
    if (!tasks || !tasks->table() || !tasks->model()) {
        return out;
    }
    addTable(*tasks, stored, facts, out.rows);
    facts.insert(QStringLiteral("filter_bar"), tasks->filterBarFacts());
    facts.insert(QStringLiteral("list_menu"), texts(tasks->listMenuFacts()));
    out.textLists[rowLinesKey] = tasks->rowLineFacts();
    facts.insert(QStringLiteral("selected_rows"), texts(tasks->selectedRowFacts()));
    facts.insert(QStringLiteral("row_menu"), texts(ReportMenus::rowMenu(*tasks)));
    facts.insert(QStringLiteral("sort_menu"), texts(ReportMenus::sortMenu(*tasks)));
    facts.insert(QStringLiteral("drag_image_drawn"), dragImageDrawn(*tasks));
    facts.insert(QStringLiteral("scroller_gap"), scrollerGap(*tasks));
    addShownTasks(*tasks->model(), out);
    return out;
}

} // namespace tf::app
