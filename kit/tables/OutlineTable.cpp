/*
 * Shows a tree in a flat RowTable by acting as that table's source. The visible part of the tree
 * is flattened into nodes_, with keys_ holding the same keys at the same indices; both are
 * replaced together before the table is told, because it reads rows back through them. Expansion
 * and selection are kept by key, so they outlive changes of row numbers. Row questions and events
 * are translated to items and passed to the OutlineSource, and drops are translated both ways
 * between rows and places in the tree.
 */
#include "kit/tables/OutlineTable.h"

#include "kit/tables/RowDiff.h"

#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <utility>

namespace tf::kit {

OutlineTable::OutlineTable(QWidget* parent, Clock& clock) : QWidget(parent), table_(new RowTable(this, clock))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
}

void OutlineTable::setSource(OutlineSource* source)
{
    source_ = source;
    expanded_.clear();
    selectedKeys_.clear();
    // The list is filled before the table gets its source, so the table's first questions already
    // find the new rows. Without a source it is empty.
    nodes_ = flatten();
    keys_.clear();
    for (const Node& n : nodes_) {
        keys_.append(n.key);
    }
    table_->setSource(this);
}

// Only rows with a live widget are reloaded; configureRowWidget() gives others the new indent when
// it sets them up. dropFor() divides by this value, so it has to stay above zero.
void OutlineTable::setIndentPerLevel(int pixels)
{
    if (pixels == indentPerLevel_) {
        return;
    }
    indentPerLevel_ = pixels;
    std::vector<int> rows;
    for (const auto& [row, widget] : table_->liveRows()) {
        rows.push_back(row);
    }
    table_->reloadRows(rows);
}

// Depth first, each parent right before its children; an empty parent stands for the top level.
// With A open over a1 and a2, and B beside it, the result is A 0, a1 1, a2 1, B 0. A key stays in
// expanded_ even while its item is not expandable or not shown.
void OutlineTable::flattenInto(const QString& parent, int level, std::vector<Node>& out) const
{
    for (const QString& key : source_->children(*this, parent)) {
        out.push_back({key, parent, level});
        if (expanded_.count(key) && source_->isExpandable(*this, key)) {
            flattenInto(key, level + 1, out);
        }
    }
}

std::vector<OutlineTable::Node> OutlineTable::flatten() const
{
    std::vector<Node> out;
    if (source_) {
        flattenInto(QString(), 0, out);
    }
    return out;
}

void OutlineTable::present(std::vector<Node> nodes, bool animated)
{
    QStringList keys;
    for (const Node& n : nodes) {
        keys.append(n.key);
    }
    const QStringList old = keys_;
    // A copy, because selectionDidChange() overwrites selectedKeys_ if the table reports a change
    // while its rows are replaced.
    const QStringList keep = selectedKeys_;
    nodes_ = std::move(nodes);
    keys_ = keys;
    if (!animated || old.isEmpty()) {
        table_->reloadData();
    } else {
        const RowDiff diff = RowDiff::between(old, keys);
        table_->beginUpdates();
        table_->removeRows(diff.removals, RowTable::Animation::slide);
        table_->insertRows(diff.insertions, RowTable::Animation::slide);
        table_->endUpdates();
    }
    // Row numbers may have shifted, so the selection is set again by key; keys no longer shown
    // drop out of it.
    selectKeys(keep);
}

void OutlineTable::reloadData()
{
    present(flatten(), false);
}

void OutlineTable::reloadItems(const QStringList& items)
{
    std::vector<int> rows;
    for (const QString& item : items) {
        if (const int row = rowOf(item); row >= 0) {
            rows.push_back(row);
        }
    }
    table_->reloadRows(rows);
}

// Updates the rows without animation and reloads only the given items and those whose place in the
// tree changed, where reloadData() reloads the whole table.
void OutlineTable::reloadShape(const QStringList& items)
{
    if (keys_.isEmpty()) {
        reloadData();
        return;
    }
    // Where each item stood before. A key may survive the diff yet have a new parent or level, and
    // its widget then needs a new indent.
    std::map<QString, std::pair<QString, int>> placed;
    for (const Node& n : nodes_) {
        placed.emplace(n.key, std::pair{n.parent, n.level});
    }
    std::vector<Node> nodes = flatten();
    QStringList keys;
    QStringList again;
    for (const QString& item : items) {
        // Items that were not shown before arrive as insertions and need no reload.
        if (placed.count(item)) {
            again.append(item);
        }
    }
    for (const Node& n : nodes) {
        keys.append(n.key);
        const auto was = placed.find(n.key);
        if (was != placed.end() && was->second != std::pair{n.parent, n.level}) {
            again.append(n.key);
        }
    }
    const RowDiff diff = RowDiff::between(keys_, keys);
    const QStringList keep = selectedKeys_;
    nodes_ = std::move(nodes);
    keys_ = keys;
    table_->beginUpdates();
    table_->removeRows(diff.removals, RowTable::Animation::none);
    table_->insertRows(diff.insertions, RowTable::Animation::none);
    table_->endUpdates();
    // Only now do rowOf() and the table agree on the new rows. Items that have gone are skipped.
    reloadItems(again);
    selectKeys(keep);
}

void OutlineTable::expand(const QString& item, bool animated)
{
    if (!source_ || expanded_.count(item) || !source_->isExpandable(*this, item)) {
        return;
    }
    expanded_.insert(item);
    present(flatten(), animated);
}

void OutlineTable::collapse(const QString& item, bool animated)
{
    // Only this item's key is forgotten: open folders inside it stay in expanded_ and are open
    // again when it is next expanded.
    if (!expanded_.erase(item)) {
        return;
    }
    present(flatten(), animated);
}

void OutlineTable::toggle(const QString& item, bool animated)
{
    if (isExpanded(item)) {
        collapse(item, animated);
    } else {
        expand(item, animated);
    }
}

// A linear search, giving −1 for an item that is not shown, such as one in a closed folder.
int OutlineTable::rowOf(const QString& item) const
{
    return static_cast<int>(keys_.indexOf(item));
}

QString OutlineTable::itemAt(int row) const
{
    return row >= 0 && row < keys_.size() ? keys_[row] : QString();
}

int OutlineTable::levelOf(const QString& item) const
{
    const int row = rowOf(item);
    return row < 0 ? -1 : nodes_[static_cast<std::size_t>(row)].level;
}

QString OutlineTable::parentOf(const QString& item) const
{
    const int row = rowOf(item);
    return row < 0 ? QString() : nodes_[static_cast<std::size_t>(row)].parent;
}

QStringList OutlineTable::selectedItems() const
{
    return selectedKeys_;
}

void OutlineTable::selectItems(const QStringList& items)
{
    selectKeys(items);
}

// Selects those of the items that are shown and ignores the rest. One signal is sent at the end,
// and only if the selection differs.
void OutlineTable::selectKeys(const QStringList& items)
{
    std::vector<int> rows;
    QStringList shown;
    for (const QString& item : items) {
        const int row = rowOf(item);
        if (row >= 0) {
            rows.push_back(row);
            shown.append(item);
        }
    }
    // Makes selectionDidChange() ignore the table's reports during the call, which would otherwise
    // announce the change a second time.
    applyingSelection_ = true;
    table_->selectRows(rows, false);
    applyingSelection_ = false;
    const bool changed = shown != selectedKeys_;
    selectedKeys_.clear();
    // Read back from the table, so the keys follow its own selection and order.
    for (int row : table_->selectedRows()) {
        selectedKeys_.append(keys_[row]);
    }
    if (changed) {
        emit selectionChanged();
        if (source_) {
            source_->selectionDidChange(*this);
        }
    }
}

int OutlineTable::indexAmongSiblings(const Node& node) const
{
    // An item its source no longer lists gives −1, raised to 0 here.
    return std::max(static_cast<int>(source_->children(*this, node.parent).indexOf(node.key)), 0);
}

// Between `row` and the one above it, at `level`: right after the nearest
// item above of that level, or first in the upper row when it is the open
// folder one level up.
OutlineDrop OutlineTable::dropAfterLevel(int row, int level) const
{
    const Node& upper = nodes_[static_cast<std::size_t>(row - 1)];
    // dropFor() goes deeper than the upper row only if that row is open. Were its children shown,
    // the lower row would be the first of them and dropFor() would have answered already, so the
    // folder is normally empty and the index 0.
    if (level > upper.level) {
        return {OutlineDrop::Kind::between, {}, upper.key, static_cast<int>(source_->children(*this, upper.key).size())};
    }
    // Rows above go at most one level deeper each, so one of them is at it.
    int r = row - 1;
    // With levels 0, 1, 2 above the gap and level 1 wanted, the search passes the last row and
    // stops at the middle one; the drop goes right after that item.
    while (r > 0 && nodes_[static_cast<std::size_t>(r)].level != level) {
        --r;
    }
    const Node& node = nodes_[static_cast<std::size_t>(r)];
    return {OutlineDrop::Kind::between, {}, node.parent, indexAmongSiblings(node) + 1};
}

OutlineDrop OutlineTable::dropFor(const DropTarget& target, int pointerX) const
{
    const int count = static_cast<int>(nodes_.size());
    if (target.position == DropTarget::Position::on) {
        // On no row at all: append at the end of the top level.
        if (target.row < 0 || target.row >= count) {
            return {OutlineDrop::Kind::between, {}, {}, static_cast<int>(source_->children(*this, {}).size())};
        }
        return {OutlineDrop::Kind::onItem, keys_[target.row], {}, 0};
    }
    const int row = std::clamp(target.row, 0, count);
    const Node* lower = row < count ? &nodes_[static_cast<std::size_t>(row)] : nullptr;
    const Node* upper = row > 0 ? &nodes_[static_cast<std::size_t>(row - 1)] : nullptr;
    // A gap below a deep row can mean several places, and the pointer's x chooses among them.
    // Between an upper row of level 2, not open, and a lower one of level 0, levels 0 to 2 are
    // possible; with an indent of 16, x = 20 gives level 1.
    const int lowest = lower ? lower->level : 0;
    const int deepest = upper ? std::max(lowest, upper->level + (isExpanded(upper->key) ? 1 : 0)) : lowest;
    const int level = std::clamp(pointerX / indentPerLevel_, lowest, deepest);
    if (lower && level == lower->level) {
        return {OutlineDrop::Kind::between, {}, lower->parent, indexAmongSiblings(*lower)};
    }
    // Reached only when there are no rows: at row 0 with a row below, the level is that row's and
    // the branch above has returned.
    if (!upper) {
        return {OutlineDrop::Kind::between, {}, {}, 0};
    }
    return dropAfterLevel(row, level);
}

int OutlineTable::numberOfRows(const RowTable&) const
{
    return static_cast<int>(nodes_.size());
}

int OutlineTable::heightOfRow(const RowTable&, int row) const
{
    // source_ needs no check here: without a source there are no rows to ask about.
    return source_->heightOfItem(*this, keys_[row]);
}

QString OutlineTable::identifierOfRow(const RowTable&, int row) const
{
    return source_->identifierOfItem(*this, keys_[row]);
}

QWidget* OutlineTable::makeRowWidget(RowTable&, const QString& identifier)
{
    return source_->makeItemWidget(*this, identifier);
}

void OutlineTable::configureRowWidget(RowTable&, QWidget* widget, int row)
{
    const Node& node = nodes_[static_cast<std::size_t>(row)];
    const QMargins margins = widget->contentsMargins();
    // The left margin is replaced, not added to, so configuring the same widget again does not
    // push it further right.
    widget->setContentsMargins(node.level * indentPerLevel_, margins.top(), margins.right(), margins.bottom());
    source_->configureItemWidget(*this, widget, node.key, node.level);
}

bool OutlineTable::shouldSelectRow(const RowTable&, int row) const
{
    return source_->shouldSelectItem(*this, keys_[row]);
}

void OutlineTable::selectionDidChange(RowTable&)
{
    // Set while selectKeys() works, which updates the keys and sends the signal itself.
    if (applyingSelection_) {
        return;
    }
    selectedKeys_.clear();
    for (int row : table_->selectedRows()) {
        selectedKeys_.append(keys_[row]);
    }
    emit selectionChanged();
    if (source_) {
        source_->selectionDidChange(*this);
    }
}

void OutlineTable::clickedRow(RowTable&, int row, Qt::KeyboardModifiers modifiers)
{
    if (source_) {
        source_->clickedItem(*this, itemAt(row), modifiers);
    }
}

void OutlineTable::doubleClickedRow(RowTable&, int row)
{
    if (source_) {
        source_->doubleClickedItem(*this, itemAt(row));
    }
}

QMimeData* OutlineTable::dragData(RowTable&, const std::vector<int>& rows)
{
    QStringList items;
    for (int row : rows) {
        items.append(itemAt(row));
    }
    return source_->dragData(*this, items);
}

bool OutlineTable::mayTakeDrag(const RowTable&, const QMimeData* data) const
{
    return source_ && source_->mayTakeDrag(*this, data);
}

Qt::DropAction OutlineTable::validateDrop(RowTable&, const QMimeData* data, bool fromThisTable, DropTarget& target)
{
    // The source may change `drop`. The result is kept for acceptDrop(), since a row target cannot
    // say which parent was meant.
    OutlineDrop drop = dropFor(target, table_->dragPosition().x());
    const Qt::DropAction action = source_->validateDrop(*this, data, fromThisTable, drop);
    lastDrop_ = drop;
    // Show where the source moved the drop.
    target = targetFor(drop);
    return action;
}

// The reverse of dropFor(): finds the row and indent at which to show a place in the tree.
DropTarget OutlineTable::targetFor(const OutlineDrop& drop) const
{
    if (drop.kind == OutlineDrop::Kind::onItem) {
        return {rowOf(drop.item), DropTarget::Position::on};
    }
    const int level = drop.parent.isEmpty() ? 0 : levelOf(drop.parent) + 1;
    const int indent = level * indentPerLevel_;
    const QStringList siblings = source_->children(*this, drop.parent);
    if (drop.index < siblings.size() && rowOf(siblings[drop.index]) >= 0) {
        return {rowOf(siblings[drop.index]), DropTarget::Position::above, indent};
    }
    // After the parent's last shown descendant.
    const int row = drop.parent.isEmpty() ? -1 : rowOf(drop.parent);
    const int parentLevel = level - 1;
    int after = row + 1;
    // Skips everything deeper than the parent. For the top level the parent's level counts as −1
    // and the search starts at row 0, so it ends after the last row.
    while (after < static_cast<int>(nodes_.size()) && nodes_[static_cast<std::size_t>(after)].level > parentLevel) {
        ++after;
    }
    return {after, DropTarget::Position::above, indent};
}

bool OutlineTable::acceptDrop(RowTable&, const QMimeData* data, const DropTarget&)
{
    // Uses the drop from the last validateDrop(), which therefore has to come first; the target
    // passed in is ignored.
    return source_->acceptDrop(*this, data, lastDrop_);
}

void OutlineTable::fillContextMenu(RowTable&, QMenu& menu, int row)
{
    if (!source_) {
        return;
    }
    const QString item = itemAt(row);
    // A row outside the list gives an empty key, passed on as no item, so the source can offer a
    // menu for the empty space.
    source_->fillContextMenu(*this, menu, item.isEmpty() ? std::nullopt : std::optional<QString>(item));
}

} // namespace tf::kit
