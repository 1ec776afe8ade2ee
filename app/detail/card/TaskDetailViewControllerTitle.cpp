/*
 * Carries a title edit from its start to the store and back. The field's editing signal drives it:
 * the start records a base title, and the end compares the typed text with that base and either
 * restores the title or saves it. The outcome of a save arrives later and may leave the text in
 * unsavedTitle_, which titleToShow then prefers to the stored title of the same task. Base and
 * unsaved title both carry a task id, because the pane may show another task by the time they are
 * used.
 */
#include "app/detail/card/DetailTitleField.h"
#include "app/detail/card/TaskDetailViewController.h"
#include "app/shell/AppModel.h"
#include "app/shell/ShowError.h"
#include "core/model/values/Text.h"
#include "core/present/ForgivingRead.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"

#include <QPointer>

namespace tf::app {

using namespace detail;

// Meant to run once per pane. A second call would merely replace the hooks, but it would connect
// both signals again and handle each edit twice.
void TaskDetailViewController::watchWriting()
{
    hooks.editTitle = [this] { editTitle(); };
    hooks.revealSentComment = [this] { revealSentComment(); };
    titleField_->onCommand = [this](kit::FieldCommand command) { return handleTitleCommand(command); };
    connect(titleField_, &DetailTitleField::editingChanged, this, [this](bool editing) {
        if (editing) {
            beginTitleEdit();
        } else {
            endTitleEdit();
        }
    });
    // The list's people are read again once the store changed.
    connect(model_, &AppModel::storeDidChange, this, [this] { mentionReads_ = MentionReads{}; });
}

void TaskDetailViewController::editTitle()
{
    if (isVisible()) {
        titleField_->setFocus(Qt::OtherFocusReason);
    }
}

void TaskDetailViewController::beginTitleEdit()
{
    if (task_) {
        // An unsaved title is measured against the stored one: Return saves it.
        const bool unsaved = unsavedTitle_ && unsavedTitle_->taskID == task_->id;
        // With "A" stored and "B" left unsaved, the base is "A", so ending the edit with "B"
        // untouched still counts as a change and saves it. Without an unsaved title the base is
        // drawnTitle_, or the task's title if that is empty.
        titleBase_ = TitleBase{task_->id, unsaved ? task_->title : drawnTitle_.value_or(task_->title)};
    }
}

QString TaskDetailViewController::titleToShow(const TaskRecord& task) const
{
    return unsavedTitle_ && unsavedTitle_->taskID == task.id ? unsavedTitle_->title : task.title;
}

void TaskDetailViewController::endTitleEdit()
{
    // Taking the base also clears it, so an end without a matching start finds none and just
    // restores the title.
    const std::optional<TitleBase> base = std::exchange(titleBase_, std::nullopt);
    // Both sides are compared trimmed, so "Plan " typed over "Plan" is no change. A title of
    // nothing but spaces counts as empty and is not saved.
    const QString typed = Text::trimmed(titleField_->title());
    if (!base || typed.isEmpty() || typed == Text::trimmed(base->title) || !model_) {
        // Typed back to the stored title: the unsaved one is given up.
        if (base && typed == Text::trimmed(base->title) && unsavedTitle_ && unsavedTitle_->taskID == base->taskID) {
            unsavedTitle_.reset();
        }
        restoreTitle();
        return;
    }
    // The trimmed title is shown at once, before the save has finished, but only if its task is
    // still in the pane. The save below goes to the task the edit began on either way.
    if (task_ && task_->id == base->taskID) {
        showTitle(typed);
    }
    saveTitle(base->taskID, typed);
}

void TaskDetailViewController::saveTitle(const QString& taskID, const QString& title)
{
    model_->performThen([taskID, title](SyncEngine& engine) -> QCoro::Task<void> {
        engine.tasks().updateTask(taskID, [&](TaskRecord& task) { task.title = title; });
        co_return;
    }, [pane = QPointer<TaskDetailViewController>(this), taskID, title](const std::exception_ptr& failure) {
        if (!pane) {
            return;
        }
        // A title refused as such shows the stored one again; one that could
        // not be written stays.
        if (!keepsWhatWasTyped(failure)) {
            if (pane->unsavedTitle_ && pane->unsavedTitle_->taskID == taskID) {
                pane->unsavedTitle_.reset();
            }
            return;
        }
        pane->unsavedTitle_ = TitleBase{taskID, title};
        // A new edit of the title may have begun meanwhile, and its text must not be overwritten.
        if (pane->task_ && pane->task_->id == taskID && !pane->titleField_->isEditing()) {
            pane->showTitle(title);
        }
    });
}

void TaskDetailViewController::restoreTitle()
{
    if (!model_) {
        return;
    }
    const QString id = task_ ? task_->id : QString();
    Store& store = model_->store();
    // The outer optional is empty when the read failed, the inner one when there is no such task.
    // In either case the field keeps what it shows.
    const std::optional<std::optional<TaskRecord>> read =
        present::orFailed([&] { return store.fetch<TaskRecord>(id); });
    if (read && *read) {
        showTitle(titleToShow(**read));
    }
}

// Cancel and Return do the same: neither saves here, both move the focus away, and the end of
// editing decides what becomes of the text. False leaves any other command to the field.
bool TaskDetailViewController::handleTitleCommand(kit::FieldCommand command)
{
    if (command == kit::FieldCommand::cancelOperation || command == kit::FieldCommand::insertNewline) {
        returnFocusToList();
        // Without a list to go to, editing still ends here.
        if (titleField_->hasFocus()) {
            titleField_->clearFocus();
        }
        return true;
    }
    return false;
}

} // namespace tf::app
