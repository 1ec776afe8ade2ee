// Renaming a list or folder where it stands: the row's title turns into a
// field holding the whole title; Return, Tab or a click elsewhere saves a
// real change, Escape puts the title back; a change that cannot be written
// is alerted and the field opens again with it. While the field is open
// the tree is not rebuilt, so that a store change cannot take the row away.

#include "app/sidebar/SidebarViewController.h"

#include "app/shell/AppModel.h"
#include "app/shell/ShowError.h"
#include "app/sidebar/SidebarCell.h"
#include "app/sidebar/SidebarRenameField.h"
#include "core/net/SyncCoordinator.h"
#include "core/sync/SyncEngine.h"
#include "platform/clock/Clock.h"

#include <QPointer>

namespace tf::app {

namespace {

// A new list's row appears only with the store change after its create:
// the rename tries again until it does, or gives up silently.
QCoro::Task<void> retryRename(QPointer<SidebarViewController> sidebar, Clock* clock, QString key, int retries)
{
    try {
        co_await clock->sleep(SidebarViewController::renameRetryDelay);
    } catch (const ClockStopped&) {
        co_return;
    }
    if (sidebar) {
        sidebar->beginRename(key, retries);
    }
}

} // namespace

void SidebarViewController::beginRename(const QString& key, int retries)
{
    if (!model_) {
        return;
    }
    const SidebarNode* n = node(key);
    SidebarCell* cell = n ? cellFor(key) : nullptr;
    if (!cell) {
        if (retries > 0) {
            static_cast<void>(retryRename(QPointer<SidebarViewController>(this), &model_->clock(), key, retries - 1));
        }
        return;
    }
    if (renaming_) {
        endRename();
        n = node(key);
        cell = n ? cellFor(key) : nullptr;
        if (!cell) {
            return;
        }
    }
    // A list's field holds the title with the emoji its row shows as icon.
    const QString start = std::holds_alternative<SidebarNode::List>(n->kind) ? n->listRecord()->title : n->title;
    renaming_ = NameEdit{key, start};
    SidebarRenameField* field = cell->textField();
    field->onCommand = [this](kit::FieldCommand command) { return renameCommand(command); };
    field->onFocusLost = [this] { endRename(); };
    cell->beginEditing(start);
}

bool SidebarViewController::renameCommand(kit::FieldCommand command)
{
    if (!renaming_) {
        return false;
    }
    switch (command) {
    case kit::FieldCommand::cancelOperation:
        if (SidebarCell* cell = cellFor(renaming_->id)) {
            cell->textField()->setText(renaming_->original);
        }
        [[fallthrough]];
    case kit::FieldCommand::insertNewline:
    case kit::FieldCommand::insertTab:
        endRename();
        outline_->table().setFocus(Qt::OtherFocusReason);
        return true;
    default:
        return false;
    }
}

void SidebarViewController::endRename()
{
    if (!renaming_) {
        return;
    }
    const NameEdit edit = *renaming_;
    renaming_.reset();
    QString text = edit.original;
    for (const auto& [row, widget] : outline_->table().liveRows()) {
        auto* cell = qobject_cast<SidebarCell*>(widget);
        if (cell && cell->isEditing()) {
            text = cell->endEditing();
        }
    }
    if (const std::optional<QString> name = edit.rename(text, false)) {
        if (const SidebarNode* n = node(edit.id)) {
            saveName(*n, *name, edit, text);
        }
    }
    restyleRows();
    if (heldBack_) {
        reload();
    }
}

void SidebarViewController::saveName(const SidebarNode& n, const QString& name, const NameEdit& edit, const QString& typed)
{
    SyncEngine& engine = model_->engine();
    try {
        if (const auto* list = std::get_if<SidebarNode::List>(&n.kind)) {
            engine.tasks().renameList(list->list.id, name);
        } else if (const auto* folder = std::get_if<SidebarNode::PrivateFolder>(&n.kind)) {
            engine.memberships().renamePrivateFolder(folder->folder.id, name);
        } else if (const auto* shared = std::get_if<SidebarNode::SharedFolder>(&n.kind)) {
            engine.memberships().renameSharedFolder(shared->folder.id, name);
        }
    } catch (const std::exception& error) {
        engine.log([&] { return QStringLiteral("sidebar: rename refused: ") + QString::fromUtf8(error.what()); });
        // A name refused as such shows the stored title again, silently; one
        // that could not be written is alerted and back in the field after.
        if (keepsWhatWasTyped(std::current_exception()) && model_->prompter()) {
            showError(std::current_exception(), *model_->prompter(), window(),
                [sidebar = QPointer<SidebarViewController>(this), edit, typed] {
                    if (sidebar) {
                        sidebar->renameAgain(edit, typed);
                    }
                });
        }
        return;
    }
    model_->coordinator().nudge();
}

void SidebarViewController::renameAgain(const NameEdit& edit, const QString& typed)
{
    beginRename(edit.id, 0);
    SidebarCell* cell = renaming_ ? cellFor(edit.id) : nullptr;
    if (cell) {
        renaming_ = edit;
        cell->beginEditing(typed);
    }
}

} // namespace tf::app
