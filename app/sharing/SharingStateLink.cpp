// The invite link's operations: on, off, its role, a new link, the copy.

#include "app/sharing/SharingState.h"

#include "app/shell/AppModel.h"
#include "app/shell/ProgramPasteboard.h"
#include "core/accounts/InviteLinkRequests.h"
#include "core/model/values/JSONValue.h"
#include "core/sync/SyncEngine.h"
#include "kit/desktop/AppPasteboard.h"

namespace tf::app {

namespace {

// The empty answer is a result, not a failure: runOperation stores it as the known state "no
// link".
QCoro::Task<std::optional<InviteLink>> turnOff(SyncEngine& engine, QString linkID)
{
    co_await accounts::turnOffInviteLink(engine, std::move(linkID));
    co_return std::nullopt;
}

// A new or changed link whose reply holds none is a failed operation: the
// link shown stays as it was.
QCoro::Task<std::optional<InviteLink>> answeredLink(QCoro::Task<std::optional<InviteLink>> call)
{
    std::optional<InviteLink> link = co_await std::move(call);
    if (!link) {
        throw JSONError(QStringLiteral("The server's reply holds no invite link."));
    }
    co_return link;
}

} // namespace

// Turning on asks for a link with the viewer role. Turning off needs the ID of a link that is
// there, so without one it does nothing.
void SharingState::setLinkEnabled(bool enabled)
{
    if (enabled) {
        runLinkOperation([target = target_.inviteTarget()](SyncEngine& engine) {
            return answeredLink(accounts::makeInviteLink(engine, target, QStringLiteral("viewer")));
        });
        return;
    }
    if (!hasLink()) {
        return;
    }
    runLinkOperation([id = (*link_)->id](SyncEngine& engine) { return turnOff(engine, id); });
}

void SharingState::changeLinkRole(const QString& role)
{
    // hasLink() has to come first, since the role is read through both optionals.
    if (!hasLink() || (*link_)->role == role) {
        return;
    }
    runLinkOperation([id = (*link_)->id, role](SyncEngine& engine) { return answeredLink(accounts::setInviteLinkRole(engine, id, role)); });
}

void SharingState::resetLink()
{
    if (!hasLink()) {
        return;
    }
    // A reset is the same request as turning the link on, but carries the present role over, so an
    // editor link is replaced by another editor link. The role is copied now because link_ may
    // change before the operation runs.
    runLinkOperation([target = target_.inviteTarget(), role = (*link_)->role](SyncEngine& engine) {
        return answeredLink(accounts::makeInviteLink(engine, target, role));
    });
}

void SharingState::copyLink()
{
    if (!hasLink() || !model_) {
        return;
    }
    kit::AppPasteboard& pasteboard = ProgramPasteboard::shared();
    pasteboard.clear();
    pasteboard.setText((*link_)->url);
    setCopied(true);
    // Every copy starts its own wait and none cancels an earlier one. With copies at 0 and 1000
    // ms, the first wait clears the mark at 1500 ms.
    endCopied(this, Clock::Handle(model_->clock()));
}

QCoro::Task<void> SharingState::endCopied(QPointer<SharingState> self, Clock::Handle clock)
{
    try {
        co_await clock.sleep(std::chrono::milliseconds(copiedMilliseconds));
    } catch (const ClockStopped&) {
        co_return;
    }
    if (self) {
        self->setCopied(false);
    }
}

// The state is marked busy before the engine is asked for anything, so callers see linkBusy() as
// soon as this returns. runOperation clears it.
void SharingState::runLinkOperation(LinkOperation operation)
{
    if (!model_) {
        return;
    }
    operationStarts();
    setLinkBusy(true);
    runOperation(this, model_->engine().shared_from_this(), std::move(operation));
}

QCoro::Task<void> SharingState::runOperation(QPointer<SharingState> self, std::shared_ptr<SyncEngine> engine,
    LinkOperation operation)
{
    std::optional<InviteLink> answer;
    std::exception_ptr failure;
    try {
        answer = co_await operation(*engine);
    } catch (...) {
        // The failure is kept rather than handled here, so that one check of self below covers
        // both outcomes.
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        // link_ isn't touched on failure, so the sheet goes on showing the last known link beside
        // the problem.
        self->setLinkProblem(linkProblemText(failure));
    } else {
        // The explicit wrap makes an empty answer mean "known to have no link"; a bare nullopt
        // would mean "not read yet".
        self->setLink(Link(std::move(answer)));
        self->setLinkProblem(std::nullopt);
    }
    self->setLinkBusy(false);
    self->reload();
}

} // namespace tf::app
