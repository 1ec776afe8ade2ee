#pragma once

#include "platform/keychain/SecretStore.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>


namespace tf {

class ApiTransport;
class SyncEngine;

// A to-do ticked in a desktop widget is completed twice: the widget queues
// its id in "widget-completed.json", takes it out of "widget.json" and
// completes it on the server at once with the sign-in data the main
// program left; later the main program's drain completes it in its own
// database. Every file lives in `base`, else in the group container.
namespace WidgetActions {

// The account's server address and session token. At rest the address is
// in "widget-auth.json" and the token only in the secret store.
struct Auth {
    QString server;
    QString token;
    bool operator==(const Auth&) const = default;
};

// The one secret-store item of the widget's token, shared by the programs
// of the group.
SecretStore::Key tokenKey();

// How long a publish waits for the secret store before it goes on without.
inline constexpr std::chrono::milliseconds secretStoreLimit{5000};

// "widget-auth.json" in `base`, else in the container; none without one.
std::optional<QString> authFile(const std::optional<QString>& base);
// With sign-in data, writes the file and the token's item unless they hold
// it already; without, removes both. Blocks its thread on the secret store
// for at most secretStoreLimit, so call it off the main thread. Without a
// secret store the token is not kept (logged once) and the widget's ticks
// only queue. Never fails.
void saveAuth(const std::optional<Auth>& auth, SecretStore& secrets, const std::optional<QString>& base);
// None when the file or the token is missing or unreadable.
QCoro::Task<std::optional<Auth>> loadAuth(std::optional<QString> base, SecretStore& secrets);

// A transport to the saved server, or none without sign-in data or with an
// address that is no http(s) address. Throws InsecureServerError for plain http to another
// machine, before the token is used.
QCoro::Task<std::shared_ptr<ApiTransport>> savedTransport(std::optional<QString> base, SecretStore* secrets);

// "widget-completed.json" in `base`, else in the container.
std::optional<QString> queueFile(const std::optional<QString>& base);
// The queued ids in the file's order; empty for a missing or damaged file.
QStringList queued(const std::optional<QString>& base);
// Replaces the file atomically; an empty list removes it. Never fails.
void saveQueued(const QStringList& ids, const std::optional<QString>& base);

// The widget's tick: queues the id (sorted, once), takes the to-do out of
// the snapshot, then completes it on the server through `transport`, else
// through one made from the saved sign-in data. True when the server holds
// it completed at the end. The queued id and the edited snapshot stay
// whatever the server says. Never fails.
QCoro::Task<bool> complete(QString taskID, std::optional<QString> base, std::shared_ptr<ApiTransport> transport,
    SecretStore* secrets);

} // namespace WidgetActions

// The main program's drain: completes every queued to-do that is an open
// to-do of the local database, as a tick in the program would, and gives
// how many it completed. Then takes exactly the ids it read out of the
// queue, so one queued meanwhile waits for the next drain. A store or
// engine failure reaches the caller and leaves the queue as it was.
int applyWidgetActions(SyncEngine& engine, const std::optional<QString>& base);

} // namespace tf
