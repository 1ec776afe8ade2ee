#include "app/tasks/list/TaskListViewController.h"

#include "app/shell/AppModel.h"
#include "app/shell/ShowError.h"
#include "app/tasks/header/ListTitleField.h"
#include "app/tasks/list/TaskTableView.h"
#include "core/model/records/RecordTypes.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"

#include <QPointer>

namespace tf::app {

// Each focus begins afresh: a rename left over from a visit that typed
// nothing must never rename a list shown since.
void TaskListViewController::titleFocused()
{
    const std::optional<ListRecord> list = renamableList();
    titleEdit_ = list ? std::optional<NameEdit>(NameEdit{list->id, list->title}) : std::nullopt;
}

void TaskListViewController::titleEdited()
{
    if (!titleEdit_) {
        titleFocused();
    }
}

QString TaskListViewController::shownTitle() const
{
    if (unsavedTitle_ && currentListID() == unsavedTitle_->listID) {
        return unsavedTitle_->title;
    }
    return model_->selectionTitle();
}

void TaskListViewController::endTitleEdit()
{
    const std::optional<NameEdit> edit = std::exchange(titleEdit_, std::nullopt);
    const std::optional<QString> name = edit ? edit->rename(titleLabel_->text(), false) : std::nullopt;
    if (name) {
        const QString listID = edit->id;
        const QString title = *name;
        // A write that fails keeps the typed name in the field; a name
        // refused as such gives the stored title back, so unsaved text
        // never looks saved.
        model_->performThen([listID, title](SyncEngine& engine) -> QCoro::Task<void> {
            engine.tasks().renameList(listID, title);
            co_return;
        }, [pane = QPointer<TaskListViewController>(this), listID, title](const std::exception_ptr& failure) {
            if (pane) {
                pane->titleRenamed(listID, title, keepsWhatWasTyped(failure));
            }
        });
        if (currentListID() == listID) {
            return;
        }
    }
    titleLabel_->setText(shownTitle());
    titleLabel_->setCursorPosition(0);
}

void TaskListViewController::titleRenamed(const QString& listID, const QString& title, bool unsaved)
{
    if (!unsaved) {
        if (unsavedTitle_ && unsavedTitle_->listID == listID) {
            unsavedTitle_.reset();
        }
        return;
    }
    // The alert says it was not saved; the field keeps the name for the
    // next try (a click and Return) or for Escape to give it up.
    unsavedTitle_ = UnsavedTitle{listID, title};
    if (currentListID() == listID && !titleLabel_->hasFocus()) {
        titleLabel_->setText(title);
        titleLabel_->setCursorPosition(0);
    }
}

bool TaskListViewController::titleFieldCommand(kit::FieldCommand command)
{
    switch (command) {
    case kit::FieldCommand::insertNewline:
        table_->setFocus(Qt::ShortcutFocusReason);
        return true;
    case kit::FieldCommand::cancelOperation:
        titleEdit_.reset();
        unsavedTitle_.reset();
        titleLabel_->setText(model_->selectionTitle());
        titleLabel_->setCursorPosition(0);
        table_->setFocus(Qt::ShortcutFocusReason);
        return true;
    default:
        return false;
    }
}

} // namespace tf::app
