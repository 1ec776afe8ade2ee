#include "app/automation/facts/report/TaskTableFacts.h"

#include "app/automation/facts/probes/FactMaps.h"
#include "app/automation/facts/probes/KeyOrder.h"
#include "app/automation/facts/probes/LayoutProbes.h"
#include "app/automation/facts/report/MadeRowViews.h"
#include "app/automation/facts/report/RecordRowFacts.h"
#include "app/automation/facts/window/StoredTasks.h"
#include "app/shell/AppModel.h"
#include "app/tasks/cells/TaskCell.h"
#include "app/tasks/cells/TaskRowView.h"
#include "app/tasks/cells/TaskTitleLabel.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/tasks/list/TaskTableView.h"
#include "app/views/Hashtags.h"
#include "app/views/controls/ChipLabel.h"
#include "app/views/controls/CountChip.h"
#include "app/views/marks/ThemeCheckbox.h"
#include "app/views/people/AvatarView.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace tf::app {

namespace {

const QString emptyStateIdentifier = QStringLiteral("empty-state");

// The cell of a to-do row's view: the view itself, or the cell a row view
// wraps.
const TaskCell* taskCell(const QWidget* view)
{
    if (const auto* row = qobject_cast<const TaskRowView*>(view)) {
        return row->cell();
    }
    return qobject_cast<const TaskCell*>(view);
}

bool struckAtStart(const QTextDocument& title)
{
    const QTextBlock::iterator first = title.begin().begin();
    return !title.isEmpty() && !first.atEnd() && first.fragment().charFormat().fontStrikeOut();
}

// The tags of the title and whether each is drawn in the link colour.
std::pair<int, bool> tags(const QTextDocument& title, const Palette& palette)
{
    int count = 0;
    bool themed = true;
    for (auto it = hashtagPattern().globalMatch(title.toPlainText()); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        ++count;
        themed = themed && LayoutProbes::isInLinkColour(static_cast<int>(match.capturedStart(1)), title, palette);
    }
    return {count, themed};
}

int tagTargets(const TaskCell& cell, int tags)
{
    // Laying the title out is the dear part; a title without tags has none.
    if (tags == 0 || !cell.hasContent() || cell.content().state.struck) {
        return 0;
    }
    const TaskTitleLabel& title = *cell.title();
    return static_cast<int>(hashtagRectsOnLine(title, title.document(), title.visibleWidth()).size());
}

int links(const TaskCell& cell)
{
    if (cell.links()->isHidden()) {
        return 0;
    }
    bool ok = false;
    const int count = cell.links()->text().toInt(&ok, 10);
    return ok ? count : -1;
}

QString agentStatus(const AvatarView& avatar)
{
    return avatar.agentStatus() ? avatar.agentStatus()->rawValue() : QString();
}

QString assignee(const TaskCell& cell)
{
    if (cell.assignee()->isHidden()) {
        return {};
    }
    if (cell.hasContent() && cell.content().agent) {
        return QStringLiteral("agent");
    }
    return cell.assignee()->hasPicture() ? QStringLiteral("picture") : QStringLiteral("initials");
}

QStringList accessories(const TaskCell& cell)
{
    QList<QWidget*> shown;
    for (QWidget* view : QList<QWidget*>{cell.assignee(), cell.date(), cell.comments(), cell.links(), cell.chip(),
             cell.herePill()}) {
        if (!view->isHidden()) {
            shown << view;
        }
    }
    QStringList names;
    for (const QWidget* view : FactMaps::byLeftEdge(shown)) {
        names << LayoutProbes::indicatorName(*view, cell);
    }
    return names;
}

// All but "completed", which the stored to-do tells.
TaskRowFacts rowFacts(const TaskCell& cell, int index, bool hidden, const Palette& palette)
{
    const QTextDocument& title = cell.title()->document();
    const auto [tagCount, themed] = tags(title, palette);
    const bool agent = cell.hasContent() && cell.content().agent;
    TaskRowFacts facts;
    facts.tags = tagCount;
    facts.tagsInTheme = themed;
    facts.tagTargets = tagTargets(cell, tagCount);
    facts.checkbox = cell.check()->isChecked();
    facts.struck = struckAtStart(title);
    facts.links = links(cell);
    facts.agent = agent ? cell.content().agent->label : QString();
    facts.agentStatus = agentStatus(*cell.assignee());
    facts.assignee = assignee(cell);
    facts.index = index;
    facts.hidden = hidden;
    facts.accessories = accessories(cell);
    return facts;
}

// The text of the row view's empty-list sentence, if it has one.
std::optional<QString> emptyStateText(const QWidget& view)
{
    const QWidget* found = view.objectName() == emptyStateIdentifier
        ? &view
        : view.findChild<QWidget*>(emptyStateIdentifier);
    if (const auto* label = qobject_cast<const QLabel*>(found)) {
        return label->text();
    }
    if (const auto* field = qobject_cast<const QLineEdit*>(found)) {
        return field->text();
    }
    return std::nullopt;
}

// A to-do row under its title: read from its view, or waiting, without
// facts, until it is known to be the last of its title. Its stored to-do
// is asked last.
struct Gathered {
    QString title;
    int row = 0;
    std::optional<TaskRowFacts> read;
    QString taskID;
};

QString taskIDOf(const TaskCell& cell)
{
    return cell.hasContent() ? cell.content().task.id : QString();
}

struct TableReader {
    TaskListViewController& tasks;
    TaskTableView& table;
    const std::vector<TaskListViewController::Row>& drawn;
    const std::set<int>& hidden;
    MadeRowViews views;
    QString emptyState;

    TableReader(TaskListViewController& tasks, TaskTableView& table)
        : tasks(tasks), table(table), drawn(tasks.drawnRows()), hidden(table.hiddenRows()), views(table)
    {
    }

    const TaskRowContent* taskRow(int row) const
    {
        if (row >= static_cast<int>(drawn.size())) {
            return nullptr;
        }
        const TaskListViewController::Row& value = drawn[static_cast<std::size_t>(row)];
        return value.kind() == TaskListViewController::Row::Kind::task ? value.content() : nullptr;
    }

    bool isHidden(int row) const { return hidden.count(row) > 0; }

    // The row's title, facts and to-do from its view; none for a row that
    // shows no to-do. Notes the empty list's sentence on the way.
    std::optional<Gathered> viewed(int row)
    {
        const QWidget* view = views.view(row);
        if (!view) {
            return std::nullopt;
        }
        if (const std::optional<QString> text = emptyStateText(*view)) {
            emptyState = *text;
        }
        const TaskCell* cell = taskRow(row) ? taskCell(view) : nullptr;
        if (!cell) {
            return std::nullopt;
        }
        return Gathered{cell->title()->document().toPlainText(), row,
            rowFacts(*cell, row, isHidden(row), tasks.model()->palette()), taskIDOf(*cell)};
    }

    // Every to-do row in row order. A row without a view of its own is
    // worked out only when it is the last of its title, the one the
    // report keeps.
    std::vector<Gathered> gather()
    {
        const int rows = table.numberOfRows();
        std::vector<Gathered> out;
        out.reserve(static_cast<std::size_t>(std::max(rows, 0)));
        for (int row = 0; row < rows; ++row) {
            const TaskRowContent* content = table.widgetForRow(row) ? nullptr : taskRow(row);
            if (content && RecordRowFacts::readsBackAsIs(content->task.title)) {
                out.push_back(Gathered{content->task.title, row, std::nullopt, content->task.id});
            } else if (std::optional<Gathered> read = viewed(row)) {
                out.push_back(std::move(*read));
            }
        }
        return out;
    }
};

// The last row of each title, in the report's order of titles.
std::vector<Gathered*> lastOfEachTitle(std::vector<Gathered>& rows)
{
    std::vector<const QString*> titles;
    titles.reserve(rows.size());
    for (const Gathered& row : rows) {
        titles.push_back(&row.title);
    }
    const std::vector<std::size_t> order = KeyOrder::sorted(titles);
    std::vector<Gathered*> out;
    out.reserve(order.size());
    // Equal titles come in row order: the last of each run wins.
    for (std::size_t i = 0; i < order.size(); ++i) {
        Gathered& row = rows[order[i]];
        if (i + 1 == order.size() || rows[order[i + 1]].title != row.title) {
            out.push_back(&row);
        }
    }
    return out;
}

} // namespace

TaskTableFacts TaskTableFacts::of(TaskListViewController& tasks)
{
    if (!tasks.model()) {
        return {};
    }
    return of(tasks, StoredTasks(*tasks.model()));
}

TaskTableFacts TaskTableFacts::of(TaskListViewController& tasks, const StoredTasks& stored)
{
    TaskTableFacts facts;
    TaskTableView* table = tasks.table();
    if (!table || !tasks.model() || !table->source()) {
        return facts;
    }
    TableReader reader(tasks, *table);
    std::vector<Gathered> rows = reader.gather();
    const std::vector<Gathered*> kept = lastOfEachTitle(rows);
    const RecordRowFacts fromRecords(*tasks.model(), nullptr);
    for (Gathered* last : kept) {
        const int row = last->row;
        if (!last->read) {
            last->read = fromRecords.ofReadable(*reader.taskRow(row), row, reader.isHidden(row),
                table->rectOfRow(row).width());
        }
        if (!last->read) {
            if (std::optional<Gathered> viewed = reader.viewed(row)) {
                last->read = std::move(viewed->read);
                last->taskID = std::move(viewed->taskID);
            }
        }
    }
    // Only now the stored to-dos: their read can run until here beside the rest.
    for (Gathered* last : kept) {
        if (last->read) {
            last->read->completed = !last->taskID.isEmpty() && stored.completed(last->taskID);
            facts.rows.emplace_hint(facts.rows.end(), std::move(last->title), std::move(*last->read));
        }
    }
    facts.emptyState = reader.emptyState;
    return facts;
}

TaskRowFacts TaskTableFacts::cellFacts(const TaskCell& cell, int index, bool hidden, AppModel& model)
{
    TaskRowFacts facts = rowFacts(cell, index, hidden, model.palette());
    facts.completed = cell.hasContent() && StoredTasks(model).completed(taskIDOf(cell));
    return facts;
}

} // namespace tf::app
