// A plain list too long to read in a frame: its reader reads the whole
// apart, and until it arrives the pane shows the rows it drew of the list,
// or, newly shown or filtered anew, the rows of the list's head: through the
// filter where the kinds of its open to-dos tell what the filter shows, or
// through a tag, in sections by date where those are asked for.

#include "app/tasks/list/TaskListViewController.h"

#include "app/shell/AppModel.h"
#include "app/shell/PlainListReader.h"
#include "app/shell/PlainListWhole.h"
#include "app/tasks/header/FilterHead.h"
#include "core/store/KindHeads.h"
#include "core/store/Store.h"
#include "platform/async/ReleaseOffThread.h"
#include "platform/error/TfError.h"

#include <utility>

namespace tf::app {

namespace {

std::optional<FilterHead> filterHead(const Store& store, const QString& listID, const ItemFilter& chosen)
{
    if (chosen == ItemFilter::all()) {
        return FilterHead{};
    }
    return store.read([&](sql::Handle& h) -> std::optional<FilterHead> {
        // A list not stored shows every to-do, whatever the filter.
        if (!Store::fetch<ListRecord>(listID, h)) {
            return FilterHead{};
        }
        return FilterHead::of(chosen, KindHeads::openKinds(listID, h));
    });
}

} // namespace

std::optional<std::shared_ptr<const PlainListWhole>> TaskListViewController::longListWhole(const QString& listID) const
{
    if (reloading_ && longListRead_ && longListRead_->listID == listID) {
        return longListRead_->whole;
    }
    std::optional<ListSort> sort;
    try {
        sort = model_->store().listSort(listID);
    } catch (const TfError&) {
        // Read at once, the list fails as any read does.
        return std::nullopt;
    }
    std::optional<std::shared_ptr<const PlainListWhole>> whole
        = plainListReader_->whole(listID, model_->itemFilter(), sort, Store::localDate(model_->clock().now(), 0));
    if (reloading_) {
        longListRead_ = LongListRead{listID, std::move(sort), whole};
    }
    return whole;
}

std::optional<ListSort> TaskListViewController::longListSort(const QString& listID) const
{
    if (reloading_ && longListRead_ && longListRead_->listID == listID) {
        return longListRead_->sort;
    }
    return model_->store().listSort(listID);
}

std::optional<std::vector<TaskListRow>> TaskListViewController::rowsOfWhole(const PlainListWhole& whole) const
{
    const std::size_t open = whole.shown().open.size();
    const std::size_t done = whole.shown().done.size();
    // Sections, or few rows, are made from the to-dos as a list read at once is.
    if (!whole.contents || model_->grouping() != Grouping::ungrouped || open <= wholeRowsUpTo
        || whole.today != Store::localDate(model_->clock().now(), 0)) {
        return std::nullopt;
    }
    const bool listed = showCompleted();
    std::vector<Row> rows;
    rows.reserve(open + 1 + (listed ? done : 0));
    const auto add = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            rows.push_back(Row::bareTask(std::shared_ptr<const TaskRowContent>(whole.contents, &(*whole.contents)[i])));
        }
    };
    add(0, open);
    if (done > 0) {
        rows.push_back(Row::completedToggle(static_cast<int>(done), listed));
        if (listed) {
            add(open, open + done);
        }
    }
    takeDrawnFacts(rows);
    withPendingTicks(rows);
    return rows;
}

std::vector<TaskListRow> TaskListViewController::rowsTakingWhole(const PlainListWhole& whole)
{
    if (shownList_) {
        releaseOffThread(std::exchange(shownList_, nullptr));
    }
    if (model_->itemFilter() == ItemFilter::all()) {
        shownList_ = whole.tasks;
    }
    if (std::optional<std::vector<Row>> rows = rowsOfWhole(whole)) {
        return finishedRows(std::move(*rows), whole.shown().done.size());
    }
    return rowsOf(whole.shown(), {});
}

std::optional<std::vector<TaskListRow>> TaskListViewController::rowsAwaitingWhole(const QString& listID, bool headDrawn)
{
    rowsAwaitWhole_ = true;
    // The to-dos drawn are no longer the list as stored: no change amends them.
    if (shownList_) {
        releaseOffThread(std::exchange(shownList_, nullptr));
    }
    // Rows drawn under another filter are not the list asked for.
    if (drawn_ && !headDrawn && drawnFilter_ == model_->itemFilter()) {
        return std::nullopt;
    }
    // A head left drawn stays a head.
    drawnHeadOnly_ = headDrawn && drawn_.has_value();
    // A head is the first rows of the open to-dos alone, in sections by date
    // or none.
    const Grouping grouping = model_->grouping();
    if ((grouping != Grouping::ungrouped && grouping != Grouping::date) || pendingInvitation()) {
        return std::nullopt;
    }
    std::optional<ListSort> sort;
    std::optional<FilterHead> filter;
    try {
        sort = longListSort(listID);
        filter = filterHead(model_->store(), listID, model_->itemFilter());
    } catch (const TfError&) {
        return std::nullopt;
    }
    if (!filter || (grouping == Grouping::date && (filter->kind || filter->tag))) {
        return std::nullopt;
    }
    const std::optional<QString> datedFor
        = grouping == Grouping::date ? std::optional(Store::localDate(model_->clock().now(), 0)) : std::nullopt;
    std::optional<std::vector<TaskRecord>> head
        = plainListReader_->head(listID, sort, filter->kind, datedFor, filter->keep());
    if (!head) {
        return std::nullopt;
    }
    drawnHeadOnly_ = true;
    return finishedRows(openRows(std::move(*head), {}), 0);
}

} // namespace tf::app
