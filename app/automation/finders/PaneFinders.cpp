/*
 * Turns names into rows, ids, sidebar nodes, people and chips by scanning the given lists in order
 * with ScriptLookups::sameText. Row lookups go through titleOf, which screens out rows without
 * task content, and the id lookups build on the row positions found that way. The functions keep
 * no state between calls; clearMenuRing alone changes something, the ring of the list it is given.
 */
#include "app/automation/finders/PaneFinders.h"

#include "app/automation/finders/ScriptLookups.h"
#include "app/shell/AppModel.h"
#include "app/sidebar/SidebarViewController.h"
#include "app/tasks/add/ChipMenuTitle.h"
#include "app/tasks/cells/TaskCell.h"
#include "app/tasks/cells/TaskRowView.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/tasks/list/TaskTableView.h"
#include "kit/tables/OutlineTable.h"

namespace tf::app::PaneFinders {

namespace {

// Null marks a row that is no to-do. The pointer leads into the row's content, so it must not be
// kept beyond the row.
const QString* titleOf(const TaskListRow& row)
{
    const TaskRowContent* content = row.content();
    return content ? &content->task.title : nullptr;
}

bool titled(const TaskListRow& row, const QString& title)
{
    const QString* own = titleOf(row);
    return own && ScriptLookups::sameText(*own, title);
}

bool titledAnyOf(const TaskListRow& row, const QSet<QString>& titles)
{
    const QString* own = titleOf(row);
    if (!own) {
        return false;
    }
    // Compares one by one instead of asking the set, because sameText also matches texts spelled
    // with different code points, such as a composed and a decomposed é, which a hash lookup would
    // miss.
    return std::any_of(titles.begin(), titles.end(), [&](const QString& t) { return ScriptLookups::sameText(*own, t); });
}

bool isFolder(const SidebarNode& node)
{
    return std::holds_alternative<SidebarNode::PrivateFolder>(node.kind)
        || std::holds_alternative<SidebarNode::SharedFolder>(node.kind);
}

} // namespace

std::optional<int> rowIndex(const QString& title, const Rows& rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (titled(rows[i], title)) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

std::vector<int> rowIndices(const QString& title, const Rows& rows)
{
    std::vector<int> out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (titled(rows[i], title)) {
            out.push_back(static_cast<int>(i));
        }
    }
    return out;
}

std::vector<int> rowIndices(const QSet<QString>& titles, const Rows& rows)
{
    std::vector<int> out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (titledAnyOf(rows[i], titles)) {
            out.push_back(static_cast<int>(i));
        }
    }
    return out;
}

std::optional<QString> taskID(const QString& title, const Rows& rows)
{
    const std::optional<int> row = rowIndex(title, rows);
    if (!row) {
        return std::nullopt;
    }
    // content() needs no null check here: rowIndex gives back positions whose title was read from
    // that content. The same holds for the positions from rowIndices.
    return rows[static_cast<std::size_t>(*row)].content()->task.id;
}

QStringList rowIDs(const QStringList& titles, const Rows& rows)
{
    QStringList out;
    // Looks up each title on its own, so the result follows the titles: {"Milk", "Milk"} gives the
    // id of the first Milk row twice, and a second Milk row is not reached.
    for (const QString& title : titles) {
        if (const std::optional<QString> id = taskID(title, rows)) {
            out << *id;
        }
    }
    return out;
}

QStringList rowIDs(const QSet<QString>& titles, const Rows& rows)
{
    QStringList out;
    // Walks the rows, not the titles, so a row adds its id once and two rows titled Milk both
    // appear.
    for (const int row : rowIndices(titles, rows)) {
        out << rows[static_cast<std::size_t>(row)].content()->task.id;
    }
    return out;
}

QString rowLabel(int row, const Rows& rows, const std::set<int>& hidden)
{
    // The range is checked before the cast, since a negative row would become a huge unsigned
    // index.
    const QString* title = row >= 0 && row < static_cast<int>(rows.size()) ? titleOf(rows[static_cast<std::size_t>(row)])
                                                                             : nullptr;
    QString label = title ? *title : QStringLiteral("-");
    if (hidden.count(row) > 0) {
        label += QStringLiteral(" (hidden)");
    }
    return label;
}

QStringList rowLabels(const Rows& rows, const std::set<int>& hidden)
{
    QStringList out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out << rowLabel(static_cast<int>(i), rows, hidden);
    }
    return out;
}

std::vector<SidebarNode> sidebarNodes(const SidebarViewController& sidebar)
{
    std::vector<SidebarNode> out;
    for (const QString& key : sidebar.outline().rows()) {
        // A key without a node is skipped, so positions in the result need not equal positions in
        // the outline.
        if (const SidebarNode* node = sidebar.node(key)) {
            out.push_back(*node);
        }
    }
    return out;
}

std::optional<SidebarNode> sidebarNode(const QString& title, const std::vector<SidebarNode>& nodes)
{
    for (const SidebarNode& node : nodes) {
        if (ScriptLookups::sameText(node.title, title)) {
            return node;
        }
    }
    return std::nullopt;
}

std::optional<SidebarNode> folderNode(const QString& title, const std::vector<SidebarNode>& nodes)
{
    for (const SidebarNode& node : nodes) {
        // The kind is part of the match: a list of the same title standing before the folder does
        // not end the search.
        if (isFolder(node) && ScriptLookups::sameText(node.title, title)) {
            return node;
        }
    }
    return std::nullopt;
}

std::optional<detail::AssignChoice> member(const QString& name, const std::vector<detail::AssignChoice>& choices)
{
    for (const detail::AssignChoice& choice : choices) {
        if (ScriptLookups::sameText(choice.name, name)) {
            return choice;
        }
    }
    return std::nullopt;
}

std::optional<AddChoices::Chip> chipByMenuTitle(const QString& title, const std::vector<AddChoices::Chip>& chips)
{
    for (const AddChoices::Chip& chip : chips) {
        // Compares with what the menu item says, not with the chip's own text: a date chip that is
        // on answers to "Remove Date (Tomorrow)" and not to "Tomorrow".
        if (ScriptLookups::sameText(chipMenuTitle(chip), title)) {
            return chip;
        }
    }
    return std::nullopt;
}

QStringList menuTargetTitles(const TaskListViewController& tasks)
{
    QStringList out;
    for (const auto& [row, widget] : tasks.table()->liveRows()) {
        // Live rows may hold widgets of other classes, for which the cast gives null.
        const auto* card = qobject_cast<const TaskRowView*>(widget);
        if (card && card->menuTarget() && card->cell()) {
            out << card->cell()->content().task.title;
        }
    }
    return out;
}

void clearMenuRing(TaskListViewController& tasks)
{
    tasks.setMenuRingID(std::nullopt);
}

} // namespace tf::app::PaneFinders
