#pragma once

#include "core/model/records/InviteLink.h"
#include "core/model/values/InviteTarget.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace tf {

class SyncEngine;

// Invite links, which live on the server only, as the engine's direct
// server calls: offline each throws EngineError::offline before anything is
// sent (stopSharing aside); otherwise one request under the engine's turn,
// released before the reply is read.
namespace accounts {

// None when the target has no link or the reply carries no usable one.
QCoro::Task<std::optional<InviteLink>> inviteLink(SyncEngine& engine, InviteTarget target);
// Replaces the target's link on the server.
QCoro::Task<std::optional<InviteLink>> makeInviteLink(SyncEngine& engine, InviteTarget target, QString role);
QCoro::Task<std::optional<InviteLink>> setInviteLinkRole(SyncEngine& engine, QString linkID, QString role);
QCoro::Task<void> turnOffInviteLink(SyncEngine& engine, QString linkID);
// Removes every other membership of the target, pending invitations
// included, each in a write of its own with its delete queued; the
// user's own stays. Online the link is turned off first and a walk
// brings in whoever joined since the last one, so that everyone the
// server has goes; a failed walk is thrown once the members known here
// are removed. Offline only those known here go, the link stays on the
// server, and this still succeeds.
QCoro::Task<void> stopSharing(SyncEngine& engine, InviteTarget target);
// Joins by the token in pasted or typed text, then syncs with a walk so
// that what was joined is held when this returns.
QCoro::Task<InviteTarget> join(SyncEngine& engine, QString text);

} // namespace accounts
} // namespace tf
