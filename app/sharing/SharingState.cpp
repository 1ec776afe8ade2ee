// The sharing model itself: properties, the reload from the store, the
// agents and the link read from the server.

#include "app/sharing/SharingState.h"

#include "app/shell/AppModel.h"
#include "app/shell/DeferredWork.h"
#include "core/accounts/InviteLinkRequests.h"
#include "core/agents/AgentRequests.h"
#include "core/model/values/EngineError.h"
#include "core/net/UserFacingError.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"

#include <QTimer>

namespace tf::app {

QString SharingState::Confirmation::identity() const
{
    switch (kind) {
    case Kind::remove:
        return QStringLiteral("remove:") + row.id;
    case Kind::leave:
        return QStringLiteral("leave:") + membershipID;
    case Kind::stopSharing:
        return QStringLiteral("stop");
    case Kind::resetLink:
        // Leaves the switch for the return at the end, so every path returns a string.
        break;
    }
    return QStringLiteral("reset");
}

SharingState::SharingState(AppModel& model, ShareTarget target, QObject* parent)
    : QObject(parent), model_(&model), target_(std::move(target))
{
    // reload() compares the new sheet with sheet_ and stops early when the target can't be read,
    // so sheet_ needs a usable value before it runs. No callback is set yet, so this first reload
    // neither retitles nor closes the window.
    sheet_ = placeholder();
    reload();
    observe();
    loadAgents();
}

SharingState::~SharingState() = default;

SharingSheet SharingState::placeholder() const
{
    const auto subject = target_.isFolder() ? SharingSheet::Subject::folder : SharingSheet::Subject::list;
    return SharingSheet::make(model_->account().userID, subject, {}, false, false, false);
}

void SharingState::observe()
{
    // The connections are kept so that stopObserving() cuts just these and leaves other
    // connections to the model alone.
    observers_ << connect(model_, &AppModel::storeDidChange, this, &SharingState::reload);
    observers_ << connect(model_, &AppModel::syncStatusDidChange, this, &SharingState::syncStatusChanged);
    // A model that goes (sign-out) takes its windows along.
    observers_ << connect(model_, &QObject::destroyed, this, &SharingState::close);
}

void SharingState::stopObserving()
{
    for (const QMetaObject::Connection& observer : std::as_const(observers_)) {
        disconnect(observer);
    }
    observers_.clear();
}

void SharingState::syncStatusChanged()
{
    // Reads the link again each time a sync ends idle, which also replaces the problem left by an
    // earlier failed read. While linkBusy_ is set no read starts.
    if (model_ && model_->syncStatus().kind() == SyncStatus::Kind::idle && sheet_.managesLink && !linkBusy_) {
        loadLink();
    }
}

std::optional<ShareTarget> SharingState::readTarget() const
{
    try {
        if (target_.isFolder()) {
            const std::optional<SharedFolderRecord> folder = model_->store().fetch<SharedFolderRecord>(target_.id());
            return folder ? std::optional(ShareTarget::folder(*folder)) : std::nullopt;
        }
        const std::optional<ListRecord> list = model_->store().fetch<ListRecord>(target_.id());
        return list ? std::optional(ShareTarget::list(*list)) : std::nullopt;
    } catch (const std::exception&) {
        // A failed read gives the same empty answer as a missing record, so reload() closes the
        // window in both cases.
        return std::nullopt;
    }
}

std::optional<SharedFolderRecord> SharingState::readFolder(const ShareTarget& target) const
{
    // Empty for a folder target, for a list outside any shared folder and when the store read
    // fails.
    const ListRecord* list = target.listRecord();
    if (!list || !list->sharedFolderID) {
        return std::nullopt;
    }
    try {
        return model_->store().fetch<SharedFolderRecord>(*list->sharedFolderID);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QList<SharingSheet::Member> SharingState::readMembers() const
{
    try {
        const std::vector<SharingMember> members = model_->store().sharingMembers(target_.membersTarget());
        return QList<SharingSheet::Member>(members.begin(), members.end());
    } catch (const std::exception&) {
        return {};
    }
}

bool SharingState::hasAgentsToAdd(const QList<SharingSheet::Member>& members) const
{
    // True as soon as one agent has no member with its user ID. While agents_ is empty the answer
    // is false.
    return std::any_of(agents_.begin(), agents_.end(), [&](const Agent& agent) {
        return std::none_of(members.begin(), members.end(),
            [&](const SharingSheet::Member& member) { return member.userID == agent.user.id; });
    });
}

void SharingState::reload()
{
    if (!model_) {
        return;
    }
    std::optional<ShareTarget> fresh = readTarget();
    if (!fresh) {
        close();
        return;
    }
    // Must come before the steps below: the folder, the title and the members are all read through
    // target_.
    setTarget(std::move(*fresh));
    if (!target_.isFolder()) {
        setFolder(readFolder(target_));
    }
    if (titleChanged_) {
        titleChanged_(QStringLiteral("Share \u201c") + target_.title() + QStringLiteral("\u201d"));
    }
    const QList<SharingSheet::Member> members = readMembers();
    const auto subject = target_.isFolder() ? SharingSheet::Subject::folder : SharingSheet::Subject::list;
    SharingSheet next = SharingSheet::make(model_->account().userID, subject, members, hasAgentsToAdd(members),
        hasLink(), folder_.has_value() && !target_.isFolder());
    // Runs while sheet_ still holds the previous sheet, so the read starts only when the sheet
    // begins to manage the link and no link is loaded. The timer puts it off until control is back
    // in the event loop, after setSheet(). If that read fails, link_ stays empty, but the reload
    // that follows finds managesLink already true in sheet_ and doesn't ask again, so failures
    // can't loop.
    if (next.managesLink && !sheet_.managesLink && !link_) {
        QTimer::singleShot(0, this, &SharingState::loadLink);
    }
    setSheet(std::move(next));
}

void SharingState::loadAgents()
{
    if (model_) {
        // The shared pointer keeps the engine alive while the coroutine is suspended, even if the
        // model goes meanwhile.
        readAgents(this, model_->engine().shared_from_this());
    }
}

QCoro::Task<void> SharingState::readAgents(QPointer<SharingState> self, std::shared_ptr<SyncEngine> engine)
{
    std::vector<Agent> read;
    try {
        read = co_await agents::agents(*engine);
    } catch (const std::exception&) {
        // Without agents the sheet offers none to add; nothing to show.
        read.clear();
    }
    // The window may have gone during the await, so self is tested before use. The reload comes
    // after setAgents() because the sheet's offer to add agents is worked out from agents_.
    if (self) {
        self->setAgents(std::move(read));
        self->reload();
    }
}

void SharingState::loadLink()
{
    if (!model_) {
        return;
    }
    // Paired with finish() at the end of readLink(), which is called whether or not the window
    // still exists. The early return above must stay ahead of it, or the count would never come
    // down.
    DeferredWork::shared().begin();
    // operations_ is passed by value as a snapshot. If the read starts at 4 and an operation
    // raises the count to 5, the two differ and the answer is dropped, failure included.
    readLink(this, model_->engine().shared_from_this(), target_.inviteTarget(), operations_);
}

QCoro::Task<void> SharingState::readLink(QPointer<SharingState> self, std::shared_ptr<SyncEngine> engine,
    InviteTarget target, quint64 operationsBefore)
{
    std::optional<InviteLink> read;
    std::exception_ptr failure;
    try {
        read = co_await accounts::inviteLink(*engine, target);
    } catch (...) {
        failure = std::current_exception();
    }
    // A link operation that started meanwhile knows better than this read.
    if (self && self->operations_ == operationsBefore) {
        // A failure sets only the problem text; a link loaded earlier stays in link_.
        if (failure) {
            self->setLinkProblem(linkProblemText(failure));
        } else {
            // The explicit Link wraps the answer once more, so "no link" is stored as loaded
            // without a link, not as not loaded yet.
            self->setLink(Link(std::move(read)));
            self->setLinkProblem(std::nullopt);
        }
    }
    // Reloads even when the answer was dropped, since the sheet takes its link flag from link_.
    if (self) {
        self->reload();
    }
    DeferredWork::shared().finish();
}

QString SharingState::linkProblemText(const std::exception_ptr& error)
{
    // Rethrowing is the way to get at the type behind the pointer, so error must not be null.
    // Engine errors of other kinds and all other exceptions fall through to the general wording.
    try {
        std::rethrow_exception(error);
    } catch (const EngineError& engine) {
        if (engine.kind() == EngineError::Kind::Offline) {
            return tr("The link needs a connection to the server.");
        }
    } catch (...) {
    }
    return UserFacingError::words(error);
}

void SharingState::setClose(std::function<void()> close)
{
    close_ = std::move(close);
    // Signals on every call, because two std::function values can't be compared.
    emit actionsChanged();
}

void SharingState::setReopen(std::function<void(const ShareTarget&)> reopen)
{
    reopen_ = std::move(reopen);
    emit actionsChanged();
}

void SharingState::setTitleChanged(std::function<void(const QString&)> titleChanged)
{
    titleChanged_ = std::move(titleChanged);
    emit actionsChanged();
}

void SharingState::close()
{
    if (close_) {
        close_();
    }
}

void SharingState::reopen(const ShareTarget& target)
{
    if (reopen_) {
        reopen_(target);
    }
}

void SharingState::setTarget(ShareTarget target)
{
    target_ = std::move(target);
    emit targetChanged();
}

void SharingState::setConfirming(std::optional<Confirmation> confirmation)
{
    confirming_ = std::move(confirmation);
    emit confirmingChanged();
}

// The rest signal a different value only.
template <class T, class Signal>
static void assign(SharingState* state, T& field, T value, Signal changed)
{
    // Setting linkBusy_ to true twice signals once. The field is stored before the signal goes
    // out, so handlers read the new value.
    if (field == value) {
        return;
    }
    field = std::move(value);
    emit(state->*changed)();
}

void SharingState::setSheet(SharingSheet sheet) { assign(this, sheet_, std::move(sheet), &SharingState::sheetChanged); }
// Not loaded and loaded without a link compare as different, so the first answer signals even when
// there is no link.
void SharingState::setLink(Link link) { assign(this, link_, std::move(link), &SharingState::linkChanged); }
void SharingState::setLinkProblem(std::optional<QString> problem)
{
    assign(this, linkProblem_, std::move(problem), &SharingState::linkProblemChanged);
}
void SharingState::setLinkBusy(bool busy) { assign(this, linkBusy_, busy, &SharingState::linkBusyChanged); }
void SharingState::setAgents(std::vector<Agent> agents)
{
    // Vectors compare element by element, so the same agents in another order count as a change.
    assign(this, agents_, std::move(agents), &SharingState::agentsChanged);
}
void SharingState::setFolder(std::optional<SharedFolderRecord> folder)
{
    assign(this, folder_, std::move(folder), &SharingState::folderChanged);
}
void SharingState::setCopied(bool copied) { assign(this, copied_, copied, &SharingState::copiedChanged); }
void SharingState::setInviting(bool inviting) { assign(this, inviting_, inviting, &SharingState::invitingChanged); }
void SharingState::setInvitePrefill(QList<InviteTokens::Token> tokens)
{
    assign(this, invitePrefill_, std::move(tokens), &SharingState::invitePrefillChanged);
}

} // namespace tf::app
