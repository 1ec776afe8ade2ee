// Inviting people and agents to the list or folder, and who to suggest.

#include "app/sharing/SharingState.h"

#include "app/shell/AppModel.h"
#include "core/agents/AgentRequests.h"
#include "core/net/SyncCoordinator.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"

namespace tf::app {

namespace {

// The strings and the target are taken by value because the coroutine may still be suspended after
// its caller's arguments are gone. The engine is a plain reference, so whoever starts this has to
// keep it alive until the task ends.
QCoro::Task<void> sendOne(SyncEngine& engine, InviteTarget target, InviteTokens::Token token, QString role)
{
    if (token.kind == InviteTokens::Token::Kind::agent) {
        // Agents take a role of their own derived from the one asked for: "admin" becomes
        // "editor", while "commenter" stays as it is.
        const QString agentRole = InviteTokens::agentRole(role);
        if (target.isFolder()) {
            co_await agents::inviteAgentToFolder(engine, token.address, target.id, agentRole);
        } else {
            co_await agents::inviteAgentToList(engine, token.address, target.id, agentRole);
        }
        co_return;
    }
    if (target.isFolder()) {
        co_await engine.inviteToFolder(token.address, target.id, role);
    } else {
        co_await engine.invite(token.address, target.id, role);
    }
}

QCoro::Task<void> inviteAgent(SyncEngine& engine, InviteTarget target, QString agentUserID, QString role)
{
    co_await sendOne(engine, std::move(target), InviteTokens::Token::agent(std::move(agentUserID), {}), std::move(role));
}

} // namespace

QCoro::Task<std::vector<SharingState::Problem>> SharingState::invite(QList<InviteTokens::Token> tokens, QString role)
{
    // Shared ownership keeps the engine alive across the awaits, even if the model goes away
    // meanwhile. Without a model the null pointer makes sendInvitations return an empty list.
    std::shared_ptr<SyncEngine> engine = model_ ? model_->engine().shared_from_this() : nullptr;
    return sendInvitations(this, std::move(engine), target_.inviteTarget(), std::move(tokens), std::move(role));
}

QCoro::Task<std::vector<SharingState::Problem>> SharingState::sendInvitations(QPointer<SharingState> self,
    std::shared_ptr<SyncEngine> engine, InviteTarget target, QList<InviteTokens::Token> tokens, QString role)
{
    std::vector<Problem> problems;
    if (!engine) {
        co_return problems;
    }
    for (const InviteTokens::Token& token : tokens) {
        // An agent's address is a user ID, so the email check would wrongly refuse it. A malformed
        // address becomes a problem here and no request is made for it.
        if (token.kind != InviteTokens::Token::Kind::agent && !InviteTokens::looksLikeEmail(token.address)) {
            problems.push_back({token, QStringLiteral("\u201c") + token.address + tr("\u201d isn't an email address.")});
            continue;
        }
        try {
            co_await sendOne(*engine, target, token, role);
        } catch (...) {
            problems.push_back({token, InviteTokens::message(token, std::current_exception())});
        }
    }
    // The sheet may have closed while the requests ran, so self is tested again before use. The
    // nudge comes once after the loop, not after each token.
    if (self && self->model_) {
        self->model_->coordinator().nudge();
    }
    co_return problems;
}

void SharingState::addAgent(const QString& agentUserID, const QString& role)
{
    if (!model_) {
        return;
    }
    // The lambda is no coroutine itself: it hands copies to inviteAgent, whose by-value parameters
    // live in that task's own frame and don't depend on the lambda's captures.
    model_->perform([target = target_.inviteTarget(), agentUserID, role](SyncEngine& engine) {
        return inviteAgent(engine, target, agentUserID, role);
    });
}

std::vector<InviteSuggestion> SharingState::inviteSuggestions() const
{
    if (!model_) {
        return {};
    }
    std::vector<UserRecord> users;
    for (const Agent& agent : agents_) {
        users.push_back(agent.user);
    }
    // Suggestions are a convenience, so a store that throws gives an empty list and no error.
    try {
        return model_->store().inviteSuggestions(target_.inviteTarget(), users, 5);
    } catch (const std::exception&) {
        return {};
    }
}

std::vector<Agent> SharingState::agentsToAdd() const
{
    std::vector<Agent> offered;
    for (const Agent& agent : agents_) {
        // The match is by user ID, not by name: an agent with the same ID as a person's row counts
        // as present even if the two names differ.
        const bool onSheet = std::any_of(sheet_.rows.begin(), sheet_.rows.end(),
            [&](const SharingSheet::Row& row) { return row.userID == agent.user.id; });
        if (!onSheet) {
            offered.push_back(agent);
        }
    }
    return offered;
}

} // namespace tf::app
