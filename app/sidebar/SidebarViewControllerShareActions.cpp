// The sidebar's sharing actions: opening the sharing window, moving a list
// between shared folders after the access question, sharing a private
// folder; and the dispatch of every sidebar action.

#include "app/sidebar/SidebarViewController.h"

#include "app/shell/AppModel.h"
#include "app/shell/Questions.h"
#include "app/sidebar/SidebarMove.h"
#include "core/net/SyncCoordinator.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "kit/actions/Prompts.h"

#include <QAction>

namespace tf::app {

// Carries out the sidebar's sharing commands. perform() turns an action's selector into a method
// call; the handlers take their subject from the action or from the model's selection, and the
// engine's slow work runs in the coroutines runMove and runShareFolder. These hold the engine and
// the coordinator by shared_ptr but the sidebar by QPointer, so a call in progress can outlast the
// pane, and the pane is tested before it is touched after a wait. A call that succeeds ends in a
// nudge of the coordinator, one that throws in showFailure. The ways to the sharing window meet in
// openSharing, which does nothing while no opener is set.
void SidebarViewController::openSharing(const ShareTarget& target)
{
    if (sharingOpener_) {
        sharingOpener_(target);
    }
}

void SidebarViewController::shareItem(const QAction* sender)
{
    const std::optional<SidebarNode> subject = subjectNode(sender);
    if (!subject) {
        return;
    }
    // Both pointers reach into the local copy in subject. A private folder matches neither branch
    // and opens nothing here; it goes through sharePrivateFolder first.
    if (const auto* list = std::get_if<SidebarNode::List>(&subject->kind)) {
        openSharing(ShareTarget::list(list->list));
    } else if (const auto* folder = std::get_if<SidebarNode::SharedFolder>(&subject->kind)) {
        openSharing(ShareTarget::folder(folder->folder));
    }
}

void SidebarViewController::shareList()
{
    const std::optional<Selection>& place = model_->selection();
    // No selection and a selection that is not a list both end as nullopt, so one test covers
    // them.
    const std::optional<QString> listID = place ? place->listID() : std::nullopt;
    if (!listID) {
        return;
    }
    std::optional<ListRecord> list;
    try {
        // The selection carries only the id, while the sharing window needs the record. A read
        // that throws is treated like a list that is not there: nothing opens and nothing is
        // reported.
        list = model_->store().fetch<ListRecord>(*listID);
    } catch (const std::exception&) {
        return;
    }
    // The Inbox is a list too, but it is never offered for sharing from here.
    if (list && !list->isInbox) {
        openSharing(ShareTarget::list(*list));
    }
}

// Builds one line per direction and leaves out an empty one: gains of A and B with a loss of C
// give "Gains access: A, B" above "Loses access: C". With both empty the text says so, so the
// question never appears without an explanation.
QString SidebarViewController::accessChangeText(const AccessChange& change)
{
    const auto names = [](const std::vector<UserRecord>& people) {
        QStringList out;
        for (const UserRecord& person : people) {
            out << person.name;
        }
        return out.join(QStringLiteral(", "));
    };
    QStringList lines;
    if (!change.gains.empty()) {
        lines << tr("Gains access: ") + names(change.gains);
    }
    if (!change.loses.empty()) {
        lines << tr("Loses access: ") + names(change.loses);
    }
    return lines.isEmpty() ? tr("Nobody's access changes.") : lines.join(QLatin1Char('\n'));
}

// Answers false both when the user declines and when the pane is gone, so the caller moves nothing
// in either case. An exception from the engine is not caught here; it passes to runMove's handler.
QCoro::Task<bool> SidebarViewController::confirmAccessChange(QPointer<SidebarViewController> sidebar, QString listID,
                                                             std::optional<QString> sharedFolderID)
{
    if (!sidebar || !sidebar->model_) {
        co_return false;
    }
    // This reference lives in the coroutine's frame and keeps the engine alive while accessChange
    // is awaited, even if the model goes away.
    std::shared_ptr<SyncEngine> engine = sidebar->model_->engine().shared_from_this();
    QCoro::Task<AccessChange> question = engine->accessChange(listID, sharedFolderID);
    const AccessChange change = co_await std::move(question);
    if (!sidebar) {
        co_return false;
    }
    co_return sidebar->ask(tr("Move the list?"), accessChangeText(change), tr("Move"));
}

void SidebarViewController::moveToSharedFolder(const QAction* sender)
{
    const QVariant subject = sender ? kit::ActionRouter::representedObject(sender) : QVariant();
    // A missing sender leaves an invalid QVariant, whose type also differs from SidebarMove, so
    // this one test rejects both cases.
    if (subject.userType() != qMetaTypeId<SidebarMove>()) {
        return;
    }
    const SidebarMove move = subject.value<SidebarMove>();
    // The returned task is dropped: a QCoro::Task starts at once and runs on without its handle.
    // That is why what it needs is passed by value or as an owning pointer.
    runMove(this, model_->engine().shared_from_this(), model_->coordinator().shared_from_this(), move.listID, move.folderID);
}

QCoro::Task<void> SidebarViewController::runMove(QPointer<SidebarViewController> sidebar, std::shared_ptr<SyncEngine> engine,
                                                 std::shared_ptr<SyncCoordinator> coordinator, QString listID,
                                                 std::optional<QString> sharedFolderID)
{
    // The question stands inside the try as well. Nobody awaits this coroutine, so an exception
    // that left it would reach no one.
    try {
        QCoro::Task<bool> question = confirmAccessChange(sidebar, listID, sharedFolderID);
        if (!co_await std::move(question)) {
            co_return;
        }
        QCoro::Task<void> call = engine->moveList(listID, sharedFolderID);
        co_await std::move(call);
    } catch (...) {
        if (sidebar) {
            sidebar->showFailure(std::current_exception());
        }
        co_return;
    }
    // Reached only after the move went through; a declined question or a failure has returned
    // before. It needs no sidebar, so it also happens when the pane has closed.
    coordinator->nudge();
}

void SidebarViewController::sharePrivateFolder(const QAction* sender)
{
    const std::optional<SidebarNode> subject = subjectNode(sender);
    // folder points into subject, so subject must stay in scope until the id has been passed on
    // below. It is a copy, which a rebuilt tree does not touch.
    const auto* folder = subject ? std::get_if<SidebarNode::PrivateFolder>(&subject->kind) : nullptr;
    if (!folder) {
        return;
    }
    if (!ask(QStringLiteral("Share “") + subject->title + QStringLiteral("”?"),
            tr("It becomes a shared folder: people you invite can open every list in it. This can't be undone."), tr("Share"))) {
        return;
    }
    runShareFolder(this, model_->engine().shared_from_this(), model_->coordinator().shared_from_this(), folder->folder.id);
}

QCoro::Task<void> SidebarViewController::runShareFolder(QPointer<SidebarViewController> sidebar,
                                                        std::shared_ptr<SyncEngine> engine,
                                                        std::shared_ptr<SyncCoordinator> coordinator, QString folderID)
{
    // Declared outside the try because the result is still needed after it, for the skipped lists
    // and the window.
    SharedPrivateFolder shared;
    try {
        QCoro::Task<SharedPrivateFolder> call = engine->sharePrivateFolder(folderID);
        shared = co_await std::move(call);
    } catch (...) {
        if (sidebar) {
            sidebar->showFailure(std::current_exception());
        }
        co_return;
    }
    // Comes before the test of the pane: the folder is shared by now, whether or not anyone is
    // left to see it.
    coordinator->nudge();
    if (!sidebar || !sidebar->model_) {
        co_return;
    }
    // Skipped lists are a partial success, not an error: they are reported, and the sharing window
    // opens all the same.
    if (!shared.skipped.isEmpty() && sidebar->model_->prompter()) {
        kit::Prompts::alert(*sidebar->model_->prompter(), tr("Some lists stayed out"),
            QString::number(shared.skipped.size())
                + tr(" list(s) belong to someone else and weren't moved into the shared folder."));
    }
    // Tested a second time because the pane may have gone by the time the alert returns.
    if (sidebar) {
        sidebar->openSharing(ShareTarget::folder(shared.folder));
    }
}

// Must name the same selectors as the branches of perform(). One listed only here would be claimed
// and then do nothing. The match is exact, with case and the closing colon.
bool SidebarViewController::handles(const QString& selector) const
{
    static const QStringList answered{QStringLiteral("newList:"), QStringLiteral("goToSmartList:"),
        QStringLiteral("sortListsAlphabetically:"), QStringLiteral("newFolder:"), QStringLiteral("newSharedFolder:"),
        QStringLiteral("newListInFolder:"), QStringLiteral("renameItem:"), QStringLiteral("duplicateItem:"),
        QStringLiteral("showListHistory:"), QStringLiteral("shareItem:"), QStringLiteral("shareFromMark:"),
        QStringLiteral("shareList:"), QStringLiteral("openInNewWindow:"), QStringLiteral("placeInFolder:"),
        QStringLiteral("moveToSharedFolder:"), QStringLiteral("sharePrivateFolder:"), QStringLiteral("deleteItem:")};
    return answered.contains(selector);
}

void SidebarViewController::perform(const QString& selector, QAction* sender)
{
    // Handlers below, such as shareList and moveToSharedFolder, use model_ without testing it and
    // rely on this check.
    if (!model_) {
        return;
    }
    if (selector == QStringLiteral("newList:")) {
        newList();
    } else if (selector == QStringLiteral("goToSmartList:")) {
        // Without an action the tag becomes -1, which is none of the menu's tags, rather than 0,
        // which means the Inbox.
        goToSmartList(sender ? kit::ActionRouter::tag(sender) : -1);
    } else if (selector == QStringLiteral("sortListsAlphabetically:")) {
        sortListsAlphabetically();
    } else if (selector == QStringLiteral("newFolder:")) {
        newFolder();
    } else if (selector == QStringLiteral("newSharedFolder:")) {
        newSharedFolder();
    } else if (selector == QStringLiteral("newListInFolder:")) {
        newListInFolder(sender);
    } else if (selector == QStringLiteral("renameItem:")) {
        renameItem(sender);
    } else if (selector == QStringLiteral("duplicateItem:")) {
        duplicateItem(sender);
    } else if (selector == QStringLiteral("showListHistory:")) {
        showListHistory(sender);
    } else if (selector == QStringLiteral("shareItem:") || selector == QStringLiteral("shareFromMark:")) {
        shareItem(sender);
    } else if (selector == QStringLiteral("shareList:")) {
        shareList();
    } else if (selector == QStringLiteral("openInNewWindow:")) {
        openInNewWindow(sender);
    } else if (selector == QStringLiteral("placeInFolder:")) {
        placeInFolder(sender);
    } else if (selector == QStringLiteral("moveToSharedFolder:")) {
        moveToSharedFolder(sender);
    } else if (selector == QStringLiteral("sharePrivateFolder:")) {
        sharePrivateFolder(sender);
    } else if (selector == QStringLiteral("deleteItem:")) {
        deleteItem(sender);
    }
}

} // namespace tf::app
