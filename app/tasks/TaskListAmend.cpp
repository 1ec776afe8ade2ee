#include "app/tasks/TaskListViewController.h"

#include "app/shell/AppModel.h"
#include "app/tasks/TaskTableView.h"
#include "core/model/records/EntityType.h"
#include "core/store/Store.h"

#include <algorithm>

namespace tf::app {

std::optional<ShownListTasks::Changes> TaskListViewController::amendShownList()
{
    // A change of to-dos alone leaves every other fact a row shows as it
    // was: only the changed to-dos are read again, and the other rows keep
    // what they were drawn with.
    const auto& selection = model_->selection();
    const StoreChange& change = model_->lastChange();
    if (!drawn_ || !shownList_ || !selection || selection->kind() != Selection::Case::list
        || selection->text() != shownList_->listID() || change.ids.size() != 1
        || change.ids.begin()->first != EntityType::Case::task || !(model_->itemFilter() == ItemFilter::all())) {
        return std::nullopt;
    }
    const Store& store = model_->store();
    try {
        return shownList_->apply(change.ids.begin()->second, store);
    } catch (const std::exception& error) {
        qWarning("the changed to-dos are read with their whole list: %s", error.what());
        shownList_.reset();
        return std::nullopt;
    }
}

bool TaskListViewController::redrawInPlace(const ShownListTasks::Changes& changes)
{
    if (model_->grouping() != Grouping::ungrouped) {
        return false;
    }
    const Store& store = model_->store();
    const QDateTime now = model_->clock().now();
    std::vector<std::pair<std::size_t, TaskRowContent>> redrawn;
    for (const auto& [id, changed] : changes) {
        if (!changed.wasShown || !changed.task) {
            return false;
        }
        const auto drawnRow = std::find_if(drawn_->begin(), drawn_->end(),
            [&](const Row& row) { return row.content() && row.content()->task.id == id; });
        if (drawnRow == drawn_->end()
            || !ShownListTasks::keepsItsPlace(drawnRow->content()->task, *changed.task, shownList_->preference())) {
            return false;
        }
        redrawn.emplace_back(static_cast<std::size_t>(drawnRow - drawn_->begin()),
            TaskRowContent::make(*changed.task, store, model_->pendingCompletions(), false, std::nullopt, now));
    }
    std::vector<int> rows;
    for (auto& [at, content] : redrawn) {
        Row row = Row::task(std::move(content));
        if (!((*drawn_)[at] == row)) {
            (*drawn_)[at] = std::move(row);
            rows.push_back(static_cast<int>(at));
        }
    }
    if (repaintNeeded()) {
        applyingSelection_ = true;
        table_->reloadData();
        selectRowsQuietly(rowIndexes(model_->selectedTaskIDs()));
        applyingSelection_ = false;
    } else if (!rows.empty()) {
        table_->reloadRows(rows);
    }
    return true;
}

std::vector<TaskListRow> TaskListViewController::amendedRows(const ShownListTasks::Changes& changes)
{
    DrawnContents drawn;
    drawn.reserve(static_cast<qsizetype>(drawn_->size()));
    for (const Row& row : *drawn_) {
        const TaskRowContent* content = row.content();
        if (content && changes.count(content->task.id) == 0) {
            drawn.insert(content->task.id, &row);
        }
    }
    return rowsOf(shownList_->shown(), drawn);
}

} // namespace tf::app
