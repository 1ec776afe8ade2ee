/*
 * Updates the rows of a shown list after some of its to-dos changed, reusing what is already
 * drawn. amendShownList comes first: it brings shownList_ up to date and returns the changes the
 * others work from. redrawInPlace serves when no row moves, appears or goes; amendedRows makes a
 * new set of rows, by rowsInDrawnOrder if the drawn ones line up and by rowsOf if not. These later
 * steps need shownList_ set and drawn_ still showing the state before the change.
 */
#include "app/tasks/TaskListViewController.h"

#include "app/shell/AppModel.h"
#include "app/tasks/TaskIDSet.h"
#include "app/tasks/TaskTableView.h"
#include "core/store/Store.h"

#include <algorithm>

namespace tf::app {

// Gives nullopt where patching does not hold: nothing drawn yet, another list selected, a change
// beyond to-dos, or an item filter in force.
std::optional<ShownListTasks::Changes> TaskListViewController::amendShownList()
{
    // A change of to-dos alone leaves every other fact a row shows as it
    // was: only the changed to-dos are read again, and the other rows keep
    // what they were drawn with.
    const auto& selection = model_->selection();
    const StoreChange& change = model_->lastChange();
    if (!drawn_ || !shownList_ || !selection || selection->kind() != Selection::Case::list
        || selection->text() != shownList_->listID() || !AppModel::changesToDosAlone(change)
        || !(model_->itemFilter() == ItemFilter::all())) {
        return std::nullopt;
    }
    const Store& store = model_->store();
    try {
        return shownList_->apply(change.ids.begin()->second, store);
    } catch (const std::exception& error) {
        qWarning("the changed to-dos are read with their whole list: %s", error.what());
        // apply takes the named to-dos out before it reads them back, so a throw can leave the
        // list half patched. It is dropped, and further calls give nullopt until it is set again.
        shownList_.reset();
        return std::nullopt;
    }
}

// All or nothing: the first loop just checks and collects, so a false return leaves drawn_ and the
// table untouched.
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
        // The drawn content still has the record as it was; shownList_ already holds the new one
        // and would compare equal.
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
        // A change that leaves the row's content equal costs no reload of it.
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
    if (std::optional<std::vector<Row>> rows = rowsInDrawnOrder(changes)) {
        return std::move(*rows);
    }
    // drawn holds pointers into drawn_, which must stay as it is until rowsOf is done. Changed
    // to-dos are left out, so their old content is not reused.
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

// For drawn A, B, C with C changed and now first, the new order is C, A, B: C goes to fresh, A and
// B are matched to drawn rows 0 and 1, and C is then made and put in front.
std::optional<std::vector<TaskListRow>> TaskListViewController::rowsInDrawnOrder(const ShownListTasks::Changes& changes)
{
    // The to-dos that did not change keep their order among themselves, so
    // the plain list's new rows are the drawn ones taken in turn, with only
    // the changed to-dos made afresh. Rows that do not line up (sections,
    // an invitation, another day) go the long way.
    if (model_->grouping() != Grouping::ungrouped || pendingInvitation()) {
        return std::nullopt;
    }
    const SelectionContents::Shown& shown = shownList_->shown();
    if (shown.open.empty() && shown.done.empty()) {
        return std::nullopt;
    }
    const bool listed = showCompleted();
    const QDateTime now = model_->clock().now();
    const QString today = Store::localDate(now, 0);
    const PendingCompletions& pending = model_->pendingCompletions();
    const std::vector<Row>& drawn = *drawn_;
    std::vector<const TaskRecord*> order;
    std::vector<const Row*> kept;
    std::vector<TaskRecord> fresh;
    // One cursor serves the open and then the done to-dos, moving forward over drawn; passed lets
    // it skip the completed toggle and the old rows of changed to-dos.
    std::size_t next = 0;
    const TaskIDSet changedIDs = TaskIDSet::ofKeys(changes);
    const TaskIDSet pendingIDs = TaskIDSet::ofKeys(pending.entries);
    const auto passed = [&](const Row& row) {
        const TaskRowContent* content = row.content();
        return row.kind() == Row::Kind::completedToggle || (content && changedIDs.contains(content->task.id));
    };
    const auto take = [&](const std::vector<TaskRecord>& tasks) {
        for (const TaskRecord& task : tasks) {
            order.push_back(&task);
            if (changedIDs.contains(task.id)) {
                kept.push_back(nullptr);
                fresh.push_back(task);
                continue;
            }
            while (next < drawn.size() && passed(drawn[next])) {
                ++next;
            }
            const TaskRowContent* content = next < drawn.size() ? drawn[next].content() : nullptr;
            if (!content || content->task.id != task.id || content->section || content->today != today) {
                return false;
            }
            kept.push_back(&drawn[next++]);
        }
        return true;
    };
    if (!take(shown.open) || (listed && !take(shown.done))) {
        return std::nullopt;
    }
    // Reads cost even for no to-dos.
    std::vector<TaskRowContent> made = fresh.empty()
        ? std::vector<TaskRowContent>()
        : TaskRowContent::makeAll(fresh, model_->store(), pending, false, std::nullopt, now);
    // fresh was filled in display order, so the made contents are taken in turn wherever kept is
    // null.
    auto madeNext = made.begin();
    std::vector<Row> rows;
    rows.reserve(order.size() + 1);
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Met when done to-dos are listed: with 3 open and 2 done the toggle goes in at i = 3.
        // With them hidden the loop ends before 3 and the toggle is added after it.
        if (i == shown.open.size()) {
            rows.push_back(Row::completedToggle(static_cast<int>(shown.done.size()), listed));
        }
        if (!kept[i]) {
            rows.push_back(Row::task(std::move(*madeNext++)));
            continue;
        }
        const TaskRowContent& content = *kept[i]->content();
        // A to-do that did not change draws otherwise only while a tick of
        // it is pending or was drawn pending.
        if (!content.state.completing && !pendingIDs.contains(order[i]->id)) {
            rows.push_back(*kept[i]);
            continue;
        }
        const TaskRowState state(*order[i], pending, now);
        if (state == content.state) {
            rows.push_back(*kept[i]);
            continue;
        }
        TaskRowContent redrawn = content;
        redrawn.state = state;
        rows.push_back(Row::task(std::move(redrawn)));
    }
    if (order.size() == shown.open.size() && !shown.done.empty()) {
        rows.push_back(Row::completedToggle(static_cast<int>(shown.done.size()), listed));
    }
    // Set once the rows are complete; a nullopt return leaves the table's gap as it was.
    table_->setRuleGap(listed && !shown.done.empty() ? 24 : 0);
    return rows;
}

} // namespace tf::app
