/*
 * Connects the model to the two objects that hold a window's view state: the contents with their
 * filter, and the history with the selection, the selected to-dos and the way back. Most methods
 * here pass straight through to the history, whose hooks come back as the model's signals, a
 * filter reset and a presence update. makeSelection() has to run before the others, since they use
 * what it creates.
 */
#include "app/shell/AppModel.h"

#include "core/store/Store.h"

#include <QSettings>

namespace tf::app {

void AppModel::makeSelection()
{
    if (!sources_.settings) {
        // The program's user defaults, the file the push choice is kept in.
        ownSettings_ = std::make_unique<QSettings>(QStringLiteral("Tallyforge"));
    }
    QSettings& settings = sources_.settings ? *sources_.settings : *ownSettings_;
    contents_ = std::make_unique<SelectionContents>(*store_, *sources_.clock, account_.userID, [this] { tellWindowChange(); });
    history_ = std::make_unique<SelectionHistory>(*store_, settings,
        SelectionHistory::Hooks{
            [this] { emit selectionDidChange(); },
            [this] { emit taskSelectionDidChange(); },
            [this] { contents_->setItemFilter(ItemFilter::all()); },
            [this] { updatePresence(); },
        });
}

// Told at once, not coalesced: nothing was committed, so the panes redraw
// from what they read afresh.
void AppModel::tellWindowChange()
{
    lastChange_ = {};
    emit storeDidChange();
}

void AppModel::setSelection(const std::optional<Selection>& selection)
{
    history_->setSelection(selection);
}

void AppModel::setSelectedTaskIDs(const QStringList& taskIDs)
{
    history_->setSelectedTaskIDs(taskIDs);
}

void AppModel::navigate(bool back)
{
    history_->navigate(back);
}

bool AppModel::revealTask(const QString& taskID)
{
    std::optional<TaskRecord> task;
    try {
        task = store_->fetch<TaskRecord>(taskID);
    } catch (const TfError&) {
        return false;
    }
    if (!task) {
        return false;
    }
    // The list goes first and the to-do second, so the to-do is selected within the list that
    // holds it. On the two early returns the selection stays as it was.
    setSelection(Selection::list(task->listID));
    setSelectedTaskIDs({task->id});
    return true;
}

void AppModel::repairSelection()
{
    history_->repairSelection();
}

void AppModel::updatePresence()
{
    const std::optional<Selection>& shown = selection();
    const QStringList& tasks = selectedTaskIDs();
    // With two to-dos selected, as with none, no open to-do is passed on.
    updatePresence(shown ? shown->listID() : std::nullopt,
        tasks.size() == 1 ? std::optional(tasks.front()) : std::nullopt);
}

} // namespace tf::app
