// What the sheet does to people: removing, leaving, stopping sharing,
// roles, reports. Each change goes through the model's one write path,
// whose failure alert and store change put the stored state back on screen.

#include "app/sharing/SharingState.h"

#include "app/sharing/ReportDialog.h"
#include "app/shell/AppModel.h"
#include "core/accounts/InviteLinkRequests.h"
#include "core/accounts/ReportPrompt.h"
#include "core/sync/SyncEngine.h"

namespace tf::app {

namespace {

// Nothing is awaited here. Being a coroutine gives a direct write the task type that the model's
// perform takes. The folder flag has to match the kind of the ID, as list and folder memberships
// are removed by different calls.
QCoro::Task<void> removeMember(SyncEngine& engine, QString membershipID, bool folder)
{
    if (folder) {
        engine.memberships().removeFolderMembership(membershipID);
    } else {
        engine.memberships().removeMembership(membershipID);
    }
    co_return;
}

QCoro::Task<void> giveRole(SyncEngine& engine, QString membershipID, QString role, bool folder)
{
    if (folder) {
        engine.memberships().setFolderRole(membershipID, role, std::nullopt);
    } else {
        engine.memberships().setListRole(membershipID, role, std::nullopt);
    }
    co_return;
}

} // namespace

// The members' target can differ from the link's. A list inside a shared folder shows the folder's
// people, so their membership IDs belong to the folder, while its invite link is still the list's
// own.
bool SharingState::membersAreFolders() const
{
    return target_.membersTarget().isFolder();
}

void SharingState::remove(const SharingSheet::Row& row)
{
    if (!model_) {
        return;
    }
    // The ID and the flag are copied, not the row, which may be a reference into sheet rows that a
    // reload replaces.
    model_->perform([id = row.id, folder = membersAreFolders()](SyncEngine& engine) {
        return removeMember(engine, id, folder);
    });
}

void SharingState::leave(const QString& membershipID)
{
    // The model and the flag are taken before close(), because closing may end this object.
    // Nothing of the state is used after that call.
    QPointer<AppModel> model = model_;
    const bool folder = membersAreFolders();
    close();
    if (!model) {
        return;
    }
    model->perform([membershipID, folder](SyncEngine& engine) { return removeMember(engine, membershipID, folder); });
}

void SharingState::stopSharing()
{
    if (!model_) {
        return;
    }
    operationStarts();
    // Shows "no link" at once, without waiting for the server. The inner optional is empty but the
    // outer is filled, so the sheet doesn't fall back to loading.
    setLink(Link(std::optional<InviteLink>()));
    model_->perform([target = target_.inviteTarget()](SyncEngine& engine) { return accounts::stopSharing(engine, target); });
}

void SharingState::changeRole(const SharingSheet::Row& row, const QString& role)
{
    // Choosing the role the row already has writes nothing.
    if (!model_ || row.role == role) {
        return;
    }
    model_->perform([id = row.id, role, folder = membersAreFolders()](SyncEngine& engine) {
        return giveRole(engine, id, role, folder);
    });
}

void SharingState::report(const SharingSheet::Row& row)
{
    if (!model_) {
        return;
    }
    std::optional<ReportPrompt> prompt = ReportPrompt::person(row.userID, model_->store(), model_->account().userID);
    // There is no prompt for the user's own row, and then no dialog opens.
    if (prompt) {
        showReportDialog(std::move(*prompt), model_, {});
    }
}

} // namespace tf::app
