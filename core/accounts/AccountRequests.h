#pragma once

#include "core/model/records/AccountEmails.h"
#include "core/model/records/Device.h"
#include "core/model/records/SecurityEvent.h"
#include "core/model/values/JSONValue.h"
#include "core/sync/DeletionCode.h"
#include "core/sync/EmailCode.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace tf {

class SyncEngine;

// The account's own calls, as the engine's direct server calls: offline
// each throws EngineError::offline before anything is sent; otherwise one
// request under the engine's turn, released before the reply is read. A
// follow-up walk runs after the release; its failure is thrown although the
// server has kept the change.
namespace accounts {

// Names the user as a local edit queued for the server, in one write;
// walks first only when the user's row is missing (a failed walk writes
// nothing). EngineError::notFound when the row is still missing.
QCoro::Task<void> renameNewAccount(SyncEngine& engine, QString name);
QCoro::Task<EmailCode> requestEmailCode(SyncEngine& engine, QString email);
QCoro::Task<void> addEmail(SyncEngine& engine, QString email, QString code);
// A given name is sent even empty.
QCoro::Task<void> addApple(SyncEngine& engine, QString identityToken, std::optional<QString> name);
QCoro::Task<std::vector<Device>> devices(SyncEngine& engine);
QCoro::Task<void> revokeDevice(SyncEngine& engine, QString deviceID);
QCoro::Task<std::vector<SecurityEvent>> securityEvents(SyncEngine& engine);
// A one-time code another device signs in with; empty when the server
// sent none.
QCoro::Task<QString> signInCode(SyncEngine& engine);
// Everything the account's user sees, as the server sends it.
QCoro::Task<JSONValue> exportAccount(SyncEngine& engine);
QCoro::Task<DeletionCode> requestAccountDeletion(SyncEngine& engine);
QCoro::Task<void> deleteAccount(SyncEngine& engine, QString code);
QCoro::Task<AccountEmails> accountEmails(SyncEngine& engine);
// The server mails a link that adds the address; a development server
// also sends the link back.
QCoro::Task<std::optional<QString>> addAccountEmail(SyncEngine& engine, QString email);
QCoro::Task<void> removeAccountEmail(SyncEngine& engine, QString email);
QCoro::Task<void> linkApple(SyncEngine& engine, QString identityToken);

} // namespace accounts
} // namespace tf
