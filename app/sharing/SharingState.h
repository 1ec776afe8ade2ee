#pragma once

#include "app/sharing/ShareTarget.h"
#include "app/shell/AppModel.h"
#include "core/accounts/InviteTokens.h"
#include "core/accounts/SharingSheet.h"
#include "core/agents/Agent.h"
#include "core/model/records/InviteLink.h"
#include "core/model/values/InviteSuggestion.h"
#include "platform/clock/Clock.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace tf {
class SyncEngine;
}

namespace tf::app {


// The model behind one sharing window: who shares a list or shared folder,
// the invite link, and what the sheet asks to confirm. It follows the
// window model's store changes and idle sync statuses, reads the agents and
// the link from the server, and changes nothing itself: every change goes
// through the engine or AppModel::perform. Each property signals only a
// different value (target and confirming always). Main thread only; its
// tasks hold it weakly and drop their answers once it is gone.
class SharingState : public QObject {
    Q_OBJECT

public:
    // Not loaded yet; loaded without a link (holds none); loaded link.
    using Link = std::optional<std::optional<InviteLink>>;

    // A step the sheet asks the user to confirm first.
    struct Confirmation {
        enum class Kind { remove, leave, stopSharing, resetLink };

        Kind kind = Kind::stopSharing;
        // The member or invitation, for removing.
        SharingSheet::Row row;
        // The user's own membership, for leaving.
        QString membershipID;

        static Confirmation remove(SharingSheet::Row row) { return {Kind::remove, std::move(row), {}}; }
        static Confirmation leave(QString membershipID) { return {Kind::leave, {}, std::move(membershipID)}; }
        static Confirmation stopSharing() { return {Kind::stopSharing, {}, {}}; }
        static Confirmation resetLink() { return {Kind::resetLink, {}, {}}; }

        // "remove:<row id>", "leave:<membership id>", "stop", "reset".
        QString identity() const;
        bool operator==(const Confirmation&) const = default;
    };

    // An invitee that did not go through, with the sentence shown beside it.
    struct Problem {
        InviteTokens::Token token;
        QString sentence;
        bool operator==(const Problem&) const = default;
    };

    // Asks the server for the link's new state: a link, or none.
    using LinkOperation = std::function<QCoro::Task<std::optional<InviteLink>>(SyncEngine&)>;

    // Builds a placeholder sheet, reloads, starts observing the model and
    // reads the agents.
    SharingState(AppModel& model, ShareTarget target, QObject* parent = nullptr);
    ~SharingState() override;

    AppModel& model() const { return *model_; }
    // False once the window model is gone (the window closes then).
    bool hasModel() const { return !model_.isNull(); }
    const ShareTarget& target() const { return target_; }
    const SharingSheet& sheet() const { return sheet_; }
    const Link& link() const { return link_; }
    bool hasLink() const { return link_ && *link_; }
    const std::optional<QString>& linkProblem() const { return linkProblem_; }
    bool linkBusy() const { return linkBusy_; }
    const std::vector<Agent>& agents() const { return agents_; }
    const std::optional<SharedFolderRecord>& folder() const { return folder_; }
    bool copied() const { return copied_; }
    bool inviting() const { return inviting_; }
    void setInviting(bool inviting);
    const QList<InviteTokens::Token>& invitePrefill() const { return invitePrefill_; }
    void setInvitePrefill(QList<InviteTokens::Token> tokens);
    const std::optional<Confirmation>& confirming() const { return confirming_; }
    void setConfirming(std::optional<Confirmation> confirmation);
    // The list's or folder's title.
    QString subjectName() const { return target_.title(); }

    // What the owner does when asked; until set, nothing.
    void setClose(std::function<void()> close);
    void setReopen(std::function<void(const ShareTarget&)> reopen);
    void setTitleChanged(std::function<void(const QString&)> titleChanged);
    void close();
    void reopen(const ShareTarget& target);

    // Reads the target, its folder and its people from the store again;
    // a target gone from the store closes the window.
    void reload();
    void loadAgents();
    // Counted in the program's deferred work until it has answered.
    void loadLink();
    static QString linkProblemText(const std::exception_ptr& error);
    void stopObserving();
    bool observing() const { return !observers_.isEmpty(); }

    // The invite link (SharingStateLink.cpp).
    void setLinkEnabled(bool enabled);
    void changeLinkRole(const QString& role);
    void resetLink();
    // Onto the program's pasteboard; `copied` for 1.5 s of the model's
    // clock after each copy.
    void copyLink();
    void runLinkOperation(LinkOperation operation);
    static constexpr int copiedMilliseconds = 1500;

    // Inviting (SharingStateInvite.cpp). Tokens go one after another; the
    // answer holds one problem per token that failed.
    QCoro::Task<std::vector<Problem>> invite(QList<InviteTokens::Token> tokens, QString role);
    void addAgent(const QString& agentUserID, const QString& role);
    std::vector<InviteSuggestion> inviteSuggestions() const;
    std::vector<Agent> agentsToAdd() const;

    // Members (SharingStateMembers.cpp).
    void remove(const SharingSheet::Row& row);
    // Closes first, then removes the user's own membership.
    void leave(const QString& membershipID);
    // Shows no link at once.
    void stopSharing();
    // Nothing for the row's current role.
    void changeRole(const SharingSheet::Row& row, const QString& role);
    void report(const SharingSheet::Row& row);
    // A folder membership for a folder, and for a list inside one.
    bool membersAreFolders() const;

    // The sheet as text for the window dump (SharingStateDescribe.cpp).
    QString describeSheet() const;

signals:
    void targetChanged();
    void sheetChanged();
    void linkChanged();
    void linkProblemChanged();
    void linkBusyChanged();
    void agentsChanged();
    void folderChanged();
    void copiedChanged();
    void invitingChanged();
    void invitePrefillChanged();
    void confirmingChanged();
    void actionsChanged();

private:
    friend struct SharingStateTesting;

    SharingSheet placeholder() const;
    std::optional<ShareTarget> readTarget() const;
    std::optional<SharedFolderRecord> readFolder(const ShareTarget& target) const;
    QList<SharingSheet::Member> readMembers() const;
    bool hasAgentsToAdd(const QList<SharingSheet::Member>& members) const;
    void observe();
    void syncStatusChanged();

    void setTarget(ShareTarget target);
    void setSheet(SharingSheet sheet);
    void setLink(Link link);
    void setLinkProblem(std::optional<QString> problem);
    void setLinkBusy(bool busy);
    void setAgents(std::vector<Agent> agents);
    void setFolder(std::optional<SharedFolderRecord> folder);
    void setCopied(bool copied);

    // A link operation starts: link reads started before it drop their answer.
    void operationStarts() { ++operations_; }
    static QCoro::Task<void> readAgents(QPointer<SharingState> self, std::shared_ptr<SyncEngine> engine);
    static QCoro::Task<void> readLink(QPointer<SharingState> self, std::shared_ptr<SyncEngine> engine,
        InviteTarget target, quint64 operationsBefore);
    static QCoro::Task<void> runOperation(QPointer<SharingState> self, std::shared_ptr<SyncEngine> engine,
        LinkOperation operation);
    static QCoro::Task<void> endCopied(QPointer<SharingState> self, Clock::Handle clock);
    static QCoro::Task<std::vector<Problem>> sendInvitations(QPointer<SharingState> self,
        std::shared_ptr<SyncEngine> engine, InviteTarget target, QList<InviteTokens::Token> tokens, QString role);

    QPointer<AppModel> model_;
    ShareTarget target_;
    SharingSheet sheet_;
    Link link_;
    std::optional<QString> linkProblem_;
    bool linkBusy_ = false;
    std::vector<Agent> agents_;
    std::optional<SharedFolderRecord> folder_;
    bool copied_ = false;
    bool inviting_ = false;
    QList<InviteTokens::Token> invitePrefill_;
    std::optional<Confirmation> confirming_;
    std::function<void()> close_;
    std::function<void(const ShareTarget&)> reopen_;
    std::function<void(const QString&)> titleChanged_;
    QList<QMetaObject::Connection> observers_;
    quint64 operations_ = 0;
};

} // namespace tf::app
