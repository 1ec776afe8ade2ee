// A plain list too long to read in a frame: its reader reads the whole
// apart, and until it arrives the pane shows the rows it drew of the list,
// or, newly shown, the rows of the list's head.

#include "app/tasks/list/TaskListViewController.h"

#include "app/shell/AppModel.h"
#include "app/shell/PlainListReader.h"
#include "core/store/Store.h"
#include "platform/async/ReleaseOffThread.h"
#include "platform/error/TfError.h"

#include <utility>

namespace tf::app {

std::optional<std::shared_ptr<const PlainListWhole>> TaskListViewController::longListWhole(const QString& listID) const
{
    std::optional<ListPreferenceRecord> preference;
    try {
        preference = model_->store().preference(listID);
    } catch (const TfError&) {
        // Read at once, the list fails as any read does.
        return std::nullopt;
    }
    return plainListReader_->whole(listID, model_->itemFilter(), preference);
}

std::optional<std::vector<TaskListRow>> TaskListViewController::rowsAwaitingWhole(const QString& listID, bool headDrawn)
{
    rowsAwaitWhole_ = true;
    // The to-dos drawn are no longer the list as stored: no change amends them.
    if (shownList_) {
        releaseOffThread(*std::exchange(shownList_, std::nullopt));
    }
    if (drawn_ && !headDrawn) {
        return std::nullopt;
    }
    // A head left drawn stays a head.
    drawnHeadOnly_ = headDrawn && drawn_.has_value();
    // A head is the first rows of the open to-dos alone, in sections of none.
    if (model_->grouping() != Grouping::ungrouped || !(model_->itemFilter() == ItemFilter::all())
        || pendingInvitation()) {
        return std::nullopt;
    }
    std::optional<ListPreferenceRecord> preference;
    try {
        preference = model_->store().preference(listID);
    } catch (const TfError&) {
        return std::nullopt;
    }
    std::optional<std::vector<TaskRecord>> head = plainListReader_->head(listID, preference);
    if (!head) {
        return std::nullopt;
    }
    drawnHeadOnly_ = true;
    return finishedRows(openRows(std::move(*head), {}), 0);
}

} // namespace tf::app
