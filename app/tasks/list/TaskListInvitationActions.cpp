/*
 * Answers the invitation shown in the task list pane by accepting, declining or reporting it, and
 * opens the history of the selected list. Each invitation handler asks pendingInvitation() first
 * and does nothing without one. List acceptance and both kinds of removal go to the engine through
 * the model's perform, while folder acceptance runs as a coroutine of its own that awaits the
 * result, then moves the selection and nudges the coordinator.
 */
#include "app/tasks/list/TaskListViewController.h"

#include "app/sharing/ReportDialog.h"
#include "app/sharing/ReportPromptForInvitation.h"
#include "app/shell/AppModel.h"
#include "app/shell/FolderInviteAccept.h"
#include "app/shell/ShowError.h"
#include "app/views/controls/GlassButton.h"
#include "core/model/records/RecordTypes.h"
#include "core/net/DiagnosticLog.h"
#include "core/net/SyncCoordinator.h"
#include "core/present/ForgivingRead.h"
#include "core/store/SidebarItem.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"

#include <QTimer>

#include <algorithm>

namespace tf::app {

namespace {

// The empty fallback leads to the same nullopt as a store without an Inbox, so callers handle both
// alike.
std::optional<QString> inboxID(const Store& store)
{
    const std::vector<ListRecord> lists = present::orNeutral([&] { return store.lists(); }, std::vector<ListRecord>());
    const auto inbox = std::find_if(lists.begin(), lists.end(), [](const ListRecord& list) { return list.isInbox; });
    return inbox == lists.end() ? std::nullopt : std::optional<QString>(inbox->id);
}

// Where the window goes once a folder is accepted and synced: the folder's
// first list in sidebar order, else the Inbox; none leaves it where it is.
std::optional<QString> listAfterFolderAccept(const Store& store, const QString& membershipID)
{
    // The membership id must first be turned into a folder id, which is what the sidebar is
    // searched by. A membership not found, a folder not in the sidebar and a folder without lists
    // all end at the Inbox.
    const auto memberships = present::orNeutral([&] { return store.myFolderMemberships(); },
        std::vector<FolderMembershipRecord>());
    const auto accepted = std::find_if(memberships.begin(), memberships.end(),
        [&](const FolderMembershipRecord& m) { return m.id == membershipID; });
    if (accepted != memberships.end()) {
        const auto items = present::orNeutral([&] { return store.sidebar(); }, std::vector<SidebarItem>());
        for (const SidebarItem& item : items) {
            if (std::optional<QString> first = TaskListViewController::firstList(item, accepted->sharedFolderID)) {
                return first;
            }
        }
    }
    return inboxID(store);
}

// The id is taken by value so that the coroutine owns its copy; the engine is only referenced.
// Nothing is awaited, and co_return just makes this the task that perform is given.
QCoro::Task<void> removeInvitation(SyncEngine& engine, QString membershipID, bool folder)
{
    if (folder) {
        engine.memberships().removeFolderMembership(membershipID);
    } else {
        engine.memberships().removeMembership(membershipID);
    }
    co_return;
}

// Runs without the pane: only the model, while it lives, hears the outcome.
QCoro::Task<void> acceptFolder(QPointer<AppModel> model, QPointer<QWidget> window, QString membershipID)
{
    try {
        // These shared owners keep the engine and coordinator alive across the co_await, during
        // which the model may be destroyed. That is why the model is tested again afterwards.
        const std::shared_ptr<SyncEngine> engine = model->engine().shared_from_this();
        const std::shared_ptr<SyncCoordinator> coordinator = model->coordinator().shared_from_this();
        QCoro::Task<FolderInviteAccept> accepted = acceptFolderInvite(engine, membershipID);
        const std::exception_ptr failure = (co_await std::move(accepted)).failure;
        if (!model) {
            co_return;
        }
        if (failure) {
            if (model->prompter()) {
                showError(failure, *model->prompter(), window.data());
            }
            co_return;
        }
        // Looked up only after the await, so that the store is read as it stands once the folder
        // was accepted.
        if (const std::optional<QString> list = listAfterFolderAccept(model->store(), membershipID)) {
            model->setSelection(Selection::list(*list));
        }
        coordinator->nudge();
    } catch (...) {
        // acceptInvitation discards the task, so an exception left in it would reach nobody; it is
        // logged here instead.
        qWarning("accepting a shared folder: %s", qUtf8Printable(DiagnosticLog::describe(std::current_exception())));
    }
}

} // namespace

void TaskListViewController::acceptInvitation()
{
    const std::optional<Invitation> invitation = pendingInvitation();
    if (!invitation) {
        return;
    }
    if (invitation->isFolder) {
        // Dropping the task does not stop it: a QCoro coroutine starts at once and runs on without
        // its Task object.
        static_cast<void>(acceptFolderInvitation(invitation->membershipID));
        return;
    }
    model_->perform([id = invitation->membershipID](SyncEngine& engine) { return acceptListInvitation(engine, id); });
}

QCoro::Task<void> TaskListViewController::acceptListInvitation(SyncEngine& engine, QString membershipID)
{
    engine.memberships().acceptInvite(membershipID);
    co_return;
}

QCoro::Task<void> TaskListViewController::acceptFolderInvitation(QString membershipID)
{
    // Not a coroutine itself: it wraps the model and window in guarded pointers while the pane
    // exists, so nothing of the pane is needed after a suspension.
    return acceptFolder(QPointer<AppModel>(model_), QPointer<QWidget>(window()), std::move(membershipID));
}

// Gives nullopt for an item of another kind, for another folder and for a folder without lists, so
// a caller can try item after item. The emptiness test must come before front().
std::optional<QString> TaskListViewController::firstList(const SidebarItem& item, const QString& folderID)
{
    const auto* shared = std::get_if<SidebarItem::SharedFolder>(&item.value);
    if (!shared || shared->folder.id != folderID || shared->lists.empty()) {
        return std::nullopt;
    }
    return shared->lists.front().id;
}

void TaskListViewController::declineInvitation()
{
    const std::optional<Invitation> invitation = pendingInvitation();
    if (!invitation) {
        return;
    }
    // The window moves first, so that it never shows a removed invitation.
    if (const std::optional<QString> inbox = inboxID(model_->store())) {
        model_->setSelection(Selection::list(*inbox));
    }
    // Works from the invitation read before the selection moved, since asking again here could
    // give another answer. Without an Inbox the window stays put and the invitation is still
    // removed.
    model_->perform([id = invitation->membershipID, folder = invitation->isFolder](SyncEngine& engine) {
        return removeInvitation(engine, id, folder);
    });
}

void TaskListViewController::reportInvitation()
{
    const std::optional<Invitation> invitation = pendingInvitation();
    if (!invitation) {
        return;
    }
    const std::optional<ReportPrompt> prompt = reportPrompt(invitation->membershipID, *model_);
    if (!prompt) {
        return;
    }
    // The click ends before the dialog's own event loop starts; the dialog
    // holds the model only.
    QPointer<AppModel> model(model_);
    // With the model as context object, Qt drops the call if the model is destroyed first. The
    // pane is not captured, and the inner callback tests the model again because it runs later
    // still.
    QTimer::singleShot(0, model, [shown = *prompt, model, id = invitation->membershipID] {
        static_cast<void>(showReportDialog(shown, model, [model, id] {
            if (model) {
                model->leaveSelection(id);
            }
        }));
    });
}

void TaskListViewController::showCurrentListHistory()
{
    const std::optional<Selection>& selection = model_->selection();
    if (!selection || selection->kind() != Selection::Case::list || !listHistoryOpener_) {
        return;
    }
    const QString id = selection->listID().value_or(QString());
    // A missing id becomes an empty string and stops here. The fallback of false makes a list that
    // can't be read count as absent, so the opener is only called for a list found in the store.
    if (id.isEmpty() || !present::orNeutral([&] { return model_->store().fetch<ListRecord>(id).has_value(); }, false)) {
        return;
    }
    listHistoryOpener_(id, menuButton_);
}

} // namespace tf::app
