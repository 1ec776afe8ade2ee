// Renaming a list or folder where it stands: the row's title turns into a
// field holding the whole title; Return, Tab or a click elsewhere saves a
// real change, Escape puts the title back. While the field is open the tree
// is not rebuilt, so that a store change cannot take the row away.

#include "app/sidebar/SidebarViewController.h"

#include "app/shell/AppModel.h"
#include "app/sidebar/SidebarCell.h"
#include "app/sidebar/SidebarRenameField.h"
#include "core/sync/SyncEngine.h"
#include "platform/clock/Clock.h"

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
            saveName(*n, *name);
        }
    }
    restyleRows();
    if (heldBack_) {
        reload();
    }
}

void SidebarViewController::saveName(const SidebarNode& n, const QString& name)
{
    if (const auto* list = std::get_if<SidebarNode::List>(&n.kind)) {
        const QString id = list->list.id;
        quietly(QStringLiteral("rename"), [&](SyncEngine& engine) { engine.tasks().renameList(id, name); });
    } else if (const auto* folder = std::get_if<SidebarNode::PrivateFolder>(&n.kind)) {
        const QString id = folder->folder.id;
        quietly(QStringLiteral("rename"), [&](SyncEngine& engine) { engine.memberships().renamePrivateFolder(id, name); });
    } else if (const auto* shared = std::get_if<SidebarNode::SharedFolder>(&n.kind)) {
        const QString id = shared->folder.id;
        quietly(QStringLiteral("rename"), [&](SyncEngine& engine) { engine.memberships().renameSharedFolder(id, name); });
    }
}

} // namespace tf::app
