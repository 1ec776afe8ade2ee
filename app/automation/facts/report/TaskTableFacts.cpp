#include "app/automation/facts/report/TaskTableFacts.h"

#include "app/automation/facts/probes/FactMaps.h"
#include "app/automation/facts/probes/LayoutProbes.h"
#include "app/automation/facts/report/MadeRowViews.h"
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

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

#include <map>
#include <set>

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

QJsonArray accessories(const TaskCell& cell)
{
    QList<QWidget*> shown;
    for (QWidget* view : QList<QWidget*>{cell.assignee(), cell.date(), cell.comments(), cell.links(), cell.chip(),
             cell.herePill()}) {
        if (!view->isHidden()) {
            shown << view;
        }
    }
    QJsonArray names;
    for (const QWidget* view : FactMaps::byLeftEdge(shown)) {
        names.append(LayoutProbes::indicatorName(*view, cell));
    }
    return names;
}

QJsonObject rowFacts(const TaskCell& cell, int index, bool hidden, AppModel& model)
{
    const QTextDocument& title = cell.title()->document();
    const auto [tagCount, themed] = tags(title, model.palette());
    std::optional<TaskRecord> stored;
    if (cell.hasContent()) {
        stored = model.task(cell.content().task.id);
    }
    const bool agent = cell.hasContent() && cell.content().agent;
    return {{QStringLiteral("tags"), tagCount}, {QStringLiteral("tags_in_theme"), themed},
        {QStringLiteral("tag_targets"), tagTargets(cell, tagCount)}, {QStringLiteral("checkbox"), cell.check()->isChecked()},
        {QStringLiteral("struck"), struckAtStart(title)}, {QStringLiteral("completed"), stored && stored->completed},
        {QStringLiteral("links"), links(cell)},
        {QStringLiteral("agent"), agent ? cell.content().agent->label : QString()},
        {QStringLiteral("agent_status"), agentStatus(*cell.assignee())},
        {QStringLiteral("assignee"), assignee(cell)}, {QStringLiteral("index"), index},
        {QStringLiteral("hidden"), hidden}, {QStringLiteral("accessories"), accessories(cell)}};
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

} // namespace

TaskTableFacts TaskTableFacts::of(TaskListViewController& tasks)
{
    TaskTableFacts facts;
    TaskTableView* table = tasks.table();
    if (!table || !tasks.model()) {
        return facts;
    }
    const std::vector<TaskListViewController::Row>& drawn = tasks.drawnRows();
    const std::set<int>& hidden = table->hiddenRows();
    MadeRowViews views(*table);
    // Gathered by title first: a JSON object takes keys fastest in order.
    std::map<QString, QJsonObject> byTitle;
    const int rows = table->numberOfRows();
    for (int row = 0; row < rows; ++row) {
        const QWidget* view = views.view(row);
        if (!view) {
            continue;
        }
        if (const std::optional<QString> text = emptyStateText(*view)) {
            facts.emptyState = *text;
        }
        const bool taskRow = row < static_cast<int>(drawn.size())
            && drawn[static_cast<std::size_t>(row)].kind() == TaskListViewController::Row::Kind::task;
        const TaskCell* cell = taskRow ? taskCell(view) : nullptr;
        if (cell) {
            byTitle.insert_or_assign(cell->title()->document().toPlainText(),
                rowFacts(*cell, row, hidden.count(row) > 0, *tasks.model()));
        }
    }
    for (const auto& [title, row] : byTitle) {
        facts.rows.insert(title, row);
    }
    return facts;
}

} // namespace tf::app
