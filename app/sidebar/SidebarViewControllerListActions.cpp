// The list and folder actions of the sidebar's menus and row buttons:
// making, renaming, duplicating, opening, filing, deleting and leaving.
// Local edits report nothing; what needs the server shows its failure.

#include "app/sidebar/SidebarViewController.h"

#include "app/shell/AppModel.h"
#include "app/shell/Questions.h"
#include "app/shell/ShowError.h"
#include "app/sidebar/SidebarMove.h"
#include "core/agents/AccountFeatures.h"
#include "core/net/SyncCoordinator.h"
#include "core/store/Store.h"
#include "core/sync/MembershipEdits.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"

#include <QAction>

namespace tf::app {

// Finds the row a menu item or button is about. The sender carries either a node or a plain key;
// both are reduced to the key and looked up again, so the action works on the row as it is now,
// not as it was when the menu was filled. Empty when the row has gone.
std::optional<SidebarNode> SidebarViewController::subjectNode(const QAction* sender) const
{
    if (!sender) {
        return std::nullopt;
    }
    const QVariant subject = kit::ActionRouter::representedObject(sender);
    QString key;
    // canConvert alone would also accept a type with a registered conversion; the second test
    // insists on a real SidebarNode.
    if (subject.canConvert<SidebarNode>() && subject.userType() == qMetaTypeId<SidebarNode>()) {
        key = subject.value<SidebarNode>().key();
    } else if (subject.userType() == QMetaType::QString) {
        key = subject.toString();
    } else {
        return std::nullopt;
    }
    const SidebarNode* current = node(key);
    return current ? std::optional<SidebarNode>(*current) : std::nullopt;
}

bool SidebarViewController::ask(const QString& message, const QString& informative, const QString& button)
{
    return confirm(model_ ? model_->prompter() : nullptr, message, informative, button);
}

void SidebarViewController::showFailure(const std::exception_ptr& error)
{
    // Without a model or a prompter there is nowhere to show the error, and it is dropped.
    if (model_ && model_->prompter()) {
        showError(error, *model_->prompter(), window());
    }
}

void SidebarViewController::newFolder()
{
    std::optional<QString> made;
    const bool created = quietly(QStringLiteral("new folder"),
        [&](SyncEngine& engine) { made = engine.memberships().createPrivateFolder(tr("New Folder")).id; });
    // made is filled inside the closure, so it may be read only when quietly reports success. The
    // "folder:" prefix has to match the key the node gets in the tree, or the rename won't find
    // its row.
    if (created) {
        beginRename(QStringLiteral("folder:") + *made, renameRetries);
    }
}

void SidebarViewController::newSharedFolder()
{
    const std::optional<QString> title = askForText(model_->prompter(), tr("New Shared Folder"),
        tr("Everyone you invite to a shared folder can open every list in it."), tr("Folder name"), QString());
    // Empty when the question was cancelled. The model is tested again because it may have gone
    // away while the dialog was open.
    if (!title || !model_) {
        return;
    }
    quietly(QStringLiteral("new shared folder"), [&](SyncEngine& engine) { engine.memberships().createSharedFolder(*title); });
}

void SidebarViewController::newListInFolder(const QAction* sender)
{
    const std::optional<SidebarNode> folder = subjectNode(sender);
    if (!folder) {
        return;
    }
    // At most one of the two is set, telling createList which kind of folder receives the list. A
    // row that is no folder ends the action before anything is made.
    std::optional<QString> privateFolder, sharedFolder;
    if (const auto* f = std::get_if<SidebarNode::PrivateFolder>(&folder->kind)) {
        privateFolder = f->folder.id;
    } else if (const auto* f = std::get_if<SidebarNode::SharedFolder>(&folder->kind)) {
        sharedFolder = f->folder.id;
    } else {
        return;
    }
    // Opened first, so that the new row is visible when its rename begins.
    setExpanded(folder->key(), true);
    std::optional<QString> made;
    const bool created = quietly(QStringLiteral("new list in folder"), [&](SyncEngine& engine) {
        made = engine.tasks().createList(tr("New List"), privateFolder, sharedFolder).id;
    });
    if (!created || !model_) {
        return;
    }
    // Selection comes before the rename, so the new list is already the current one while its
    // title is edited.
    model_->setSelection(Selection::list(*made));
    beginRename(QStringLiteral("list:") + *made, renameRetries);
}

void SidebarViewController::renameItem(const QAction* sender)
{
    if (const std::optional<SidebarNode> subject = subjectNode(sender)) {
        beginRename(subject->key(), renameRetries);
    }
}

void SidebarViewController::duplicateItem(const QAction* sender)
{
    const std::optional<SidebarNode> subject = subjectNode(sender);
    const auto* list = subject ? std::get_if<SidebarNode::List>(&subject->kind) : nullptr;
    if (list) {
        runDuplicate(this, model_->engine().shared_from_this(), list->list.id);
    }
}

// Keeps the engine alive through the wait, but not the sidebar. The failure is stored instead of
// shown in the handler, so one check after the wait covers both outcomes: with the sidebar or
// model gone, the copy is neither selected nor its error shown.
QCoro::Task<void> SidebarViewController::runDuplicate(QPointer<SidebarViewController> sidebar,
                                                      std::shared_ptr<SyncEngine> engine, QString listID)
{
    std::exception_ptr failure;
    QString copy;
    try {
        QCoro::Task<QString> call = agents::duplicateList(*engine, listID);
        copy = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!sidebar || !sidebar->model_) {
        co_return;
    }
    if (failure) {
        sidebar->showFailure(failure);
        co_return;
    }
    sidebar->model_->setSelection(Selection::list(copy));
}

void SidebarViewController::showListHistory(const QAction* sender)
{
    const std::optional<SidebarNode> subject = subjectNode(sender);
    const auto* list = subject ? std::get_if<SidebarNode::List>(&subject->kind) : nullptr;
    // The opener is an optional callback; while none is set the action does nothing.
    // openInNewWindow treats its own opener the same way.
    if (list && historyOpener_) {
        historyOpener_(list->list);
    }
}

void SidebarViewController::openInNewWindow(const QAction* sender)
{
    const std::optional<SidebarNode> subject = subjectNode(sender);
    const auto* list = subject ? std::get_if<SidebarNode::List>(&subject->kind) : nullptr;
    if (list && windowOpener_) {
        windowOpener_(Selection::list(list->list.id));
    }
}

void SidebarViewController::placeInFolder(const QAction* sender)
{
    const QVariant subject = sender ? kit::ActionRouter::representedObject(sender) : QVariant();
    // This item carries a SidebarMove instead of a node, so subjectNode can't read it. An empty
    // folderID in the move takes the list out of its folder.
    if (subject.userType() != qMetaTypeId<SidebarMove>()) {
        return;
    }
    const SidebarMove move = subject.value<SidebarMove>();
    quietly(QStringLiteral("place in folder"),
        [&](SyncEngine& engine) { engine.memberships().placeList(move.listID, move.folderID); });
}

// Serves the leaving items as well as the deleting ones: the menu sends the same selector for
// both, and the helpers below decide again which one applies.
void SidebarViewController::deleteItem(const QAction* sender)
{
    const std::optional<SidebarNode> subject = subjectNode(sender);
    if (!subject) {
        return;
    }
    if (const auto* list = std::get_if<SidebarNode::List>(&subject->kind)) {
        deleteOrLeaveList(list->list);
    } else if (subject->isFolder()) {
        deleteFolder(*subject);
    }
}

// Three outcomes: a private folder is deleted and its lists stay, a shared folder is deleted with
// its lists by an owner, and anyone else leaves it. Each asks first and does nothing when
// declined.
void SidebarViewController::deleteFolder(const SidebarNode& node)
{
    const QString title = node.title;
    if (const auto* folder = std::get_if<SidebarNode::PrivateFolder>(&node.kind)) {
        const QString id = folder->folder.id;
        if (ask(QStringLiteral("Delete the folder “") + title + QStringLiteral("”?"), tr("Its lists stay; they move back to the top of your sidebar."),
                tr("Delete"))) {
            quietly(QStringLiteral("delete folder"), [&](SyncEngine& engine) { engine.memberships().deletePrivateFolder(id); });
        }
        return;
    }
    // Relies on the caller having checked isFolder; any other kind of node would make std::get
    // throw.
    const QString id = std::get<SidebarNode::SharedFolder>(node.kind).folder.id;
    if (ownsSharedFolder(id)) {
        if (ask(QStringLiteral("Delete “") + title + QStringLiteral("” and every list in it?"),
                tr("This deletes the lists for everyone in the folder."), tr("Delete"))) {
            quietly(QStringLiteral("delete shared folder"), [&](SyncEngine& engine) { engine.memberships().deleteSharedFolder(id); });
        }
        return;
    }
    // Leaving removes the user's own membership record. If none is found, no question is asked, as
    // there would be nothing to remove.
    const std::optional<FolderMembershipRecord> mine = myFolderMembership(id);
    if (!mine) {
        return;
    }
    if (ask(QStringLiteral("Leave “") + title + QStringLiteral("”?"), tr("You lose access to every list in it."), tr("Leave"))) {
        quietly(QStringLiteral("leave folder"), [&](SyncEngine& engine) { engine.memberships().removeFolderMembership(mine->id); });
    }
}

void SidebarViewController::deleteOrLeaveList(const ListRecord& list)
{
    // fillListMenu titles its item from the same leaveChoice, which keeps the wording of the menu
    // and the action here together as long as both use it.
    const std::optional<ListLeaving> leaving = leaveChoice(list);
    if (!leaving) {
        return;
    }
    const QString title = list.title;
    switch (leaving->kind) {
    case ListLeaving::Kind::LeaveList:
        if (ask(QStringLiteral("Leave “") + title + QStringLiteral("”?"), tr("You can only come back if someone invites you again."),
                tr("Leave"))) {
            quietly(QStringLiteral("leave list"),
                [&](SyncEngine& engine) { engine.memberships().removeMembership(leaving->membershipID); });
        }
        return;
    // Here the list is reached through its shared folder, so the folder is what gets left, along
    // with its other lists. The title is searched for because the choice holds only the folder's
    // ID; it stays blank if the sidebar can't be read.
    case ListLeaving::Kind::LeaveFolder: {
        QString folderTitle;
        for (const SidebarItem& item : sidebarItems()) {
            const auto* shared = std::get_if<SidebarItem::SharedFolder>(&item.value);
            if (shared && shared->folder.id == leaving->folderID) {
                folderTitle = shared->folder.title;
            }
        }
        if (ask(QStringLiteral("Leave the folder “") + folderTitle + QStringLiteral("”?"),
                tr("“%1” is yours through the shared folder, so you leave the folder and lose access to every list in it.")
                    .arg(title),
                tr("Leave"))) {
            quietly(QStringLiteral("leave folder"),
                [&](SyncEngine& engine) { engine.memberships().removeFolderMembership(leaving->membershipID); });
        }
        return;
    }
    case ListLeaving::Kind::Delete:
        if (ask(QStringLiteral("Delete “") + title + QStringLiteral("”?"), tr("Its to-dos are deleted for everyone on the list."),
                tr("Delete"))) {
            quietly(QStringLiteral("delete list"), [&](SyncEngine& engine) { engine.tasks().deleteList(list.id); });
        }
        return;
    }
}

} // namespace tf::app
