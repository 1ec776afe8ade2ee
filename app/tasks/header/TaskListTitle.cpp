#include "app/tasks/list/TaskListViewController.h"

#include "app/shell/AppModel.h"
#include "app/tasks/header/ListTitleField.h"
#include "app/tasks/list/TaskTableView.h"
#include "core/model/records/RecordTypes.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"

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

void TaskListViewController::endTitleEdit()
{
    const std::optional<NameEdit> edit = std::exchange(titleEdit_, std::nullopt);
    const std::optional<QString> name = edit ? edit->rename(titleLabel_->text(), false) : std::nullopt;
    if (name) {
        const QString listID = edit->id;
        const QString title = *name;
        // A refusal reloads the panes, which then show the stored title
        // again, so unsaved text never looks saved.
        model_->perform([listID, title](SyncEngine& engine) -> QCoro::Task<void> {
            engine.tasks().renameList(listID, title);
            co_return;
        });
        if (currentListID() == listID) {
            return;
        }
    }
    titleLabel_->setText(model_->selectionTitle());
    titleLabel_->setCursorPosition(0);
}

bool TaskListViewController::titleFieldCommand(kit::FieldCommand command)
{
    switch (command) {
    case kit::FieldCommand::insertNewline:
        table_->setFocus(Qt::ShortcutFocusReason);
        return true;
    case kit::FieldCommand::cancelOperation:
        titleEdit_.reset();
        titleLabel_->setText(model_->selectionTitle());
        titleLabel_->setCursorPosition(0);
        table_->setFocus(Qt::ShortcutFocusReason);
        return true;
    default:
        return false;
    }
}

} // namespace tf::app
