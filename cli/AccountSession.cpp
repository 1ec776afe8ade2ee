/*
 * Runs one profile's sync for a command-line process, with a lock file deciding whether this
 * process may sync at all. The constructor opens the store in any case, but builds the transport,
 * engine and coordinator only once it holds the lock; without them start, freshen and stop do
 * nothing. Status callbacks and freshen both record the time of the last sync, in memory and in a
 * file of the profile, so a later process or one without the lock can still report it.
 */
#include "cli/AccountSession.h"

#include "cli/Console.h"
#include "core/net/ApiError.h"
#include "core/net/QtWebSocketConnector.h"
#include "core/net/SignInRequest.h"
#include "core/net/SocketTransport.h"
#include "core/net/SocketTransportLink.h"
#include "core/net/SyncCoordinator.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"

#include <QFile>

namespace tf::cli {

namespace {

using namespace std::chrono_literals;

const QString syncedFile = QStringLiteral("last-sync");

// Rethrowing is the way to look inside an exception_ptr. The pointer must not be null, so callers
// test for a failure first.
bool isSignedOut(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiError& e) {
        return e.status() == 401;
    } catch (...) {
    }
    return false;
}

} // namespace

AccountSession::AccountSession(Profile profile, Clock& clock)
    : profile_(std::move(profile)), clock_(clock), lock_(profile_.lockPath())
{
    token_ = profile_.token();
    const QString& token = token_;
    store_ = std::make_shared<Store>(profile_.storePath());
    // A lock left by a process that died is taken over; a live one is not.
    lock_.setStaleLockTime(0);
    // Does not wait: if another process holds the lock, coordinator_ stays null, which the other
    // methods take as the sign not to sync.
    if (!lock_.tryLock(0))
        return;
    transport_ = SocketTransport::create(profile_.server, token, profile_.userID, std::make_shared<QtWebSocketConnector>(), clock_);
    engine_ = SyncEngine::create(store_, transport_, profile_.userID, clock_);
    if (qEnvironmentVariableIsSet("TF_SYNC_LOG"))
        loggerSubscription_ = engine_->addLogger([](const QString& line) { Console::err(QStringLiteral("sync ") + line); });
    SyncCoordinator::Seams seams;
    seams.clock = &clock_;
    coordinator_ = SyncCoordinator::create(
        engine_, std::make_shared<SocketTransportLink>(transport_), {600s, 400ms, 10s, 1s}, nullptr, seams);
    statusSubscription_ = coordinator_->onStatus([this](const SyncCoordinator::Status&) {
        // A status can arrive without a new sync; comparing the times avoids rewriting the file
        // for each one.
        if (const auto synced = coordinator_->diagnostics().lastSynced; synced && synced != lastSynced_)
            noteSynced(*synced);
    });
}

AccountSession::~AccountSession()
{
    // The status callback holds a bare `this`, so it must be cancelled before the members go.
    statusSubscription_.cancel();
    loggerSubscription_.cancel();
}

QCoro::Task<void> AccountSession::start()
{
    if (coordinator_)
        co_await coordinator_->start();
}

QCoro::Task<AccountSession::Round> AccountSession::freshen()
{
    // One sync per session is enough unless the engine still owes a walk. This looks at the time
    // in memory, not in the file, so a sync by an earlier process does not count.
    if (!coordinator_ || (lastSynced_ && !engine_->walkOwed()))
        co_return Round{};
    std::exception_ptr failure;
    try {
        co_await coordinator_->syncAndWait();
    } catch (...) {
        // Kept for later because a handler cannot contain co_await, and the question to the server
        // below needs one.
        failure = std::current_exception();
    }
    if (failure && !isSignedOut(failure)) {
        // A refused socket does not say why: ask the server plainly whether
        // the token still holds.
        const QUrl server = profile_.server;
        const QString method = QStringLiteral("GET");
        const QString path = QStringLiteral("api/v1/user");
        const std::optional<JSONValue> noBody;
        const QString token = token_;
        bool refused = false;
        try {
            const SignInRequest::Reply reply = co_await SignInRequest::send(server, method, path, noBody, token);
            // Only a 401 counts as signed out; any other status, such as 503, leaves signedOut_ as
            // it was.
            refused = reply.status == 401;
        } catch (const std::exception&) {
            // Unreachable: the failure stands as it is.
        }
        if (refused)
            signedOut_ = true;
    }
    if (failure)
        noteFailure(failure);
    else if (const auto synced = coordinator_->diagnostics().lastSynced)
        noteSynced(*synced);
    co_return Round{failure};
}

QCoro::Task<void> AccountSession::stop()
{
    if (coordinator_) {
        // The copy keeps the coordinator alive while this coroutine is suspended, even if the
        // session lets go of its own.
        const std::shared_ptr<SyncCoordinator> coordinator = coordinator_;
        co_await coordinator->stop();
    }
}

// Prefers this session's own time, then the file. A file that is missing or does not parse gives
// no time instead of an error.
std::optional<QDateTime> AccountSession::lastSynced() const
{
    if (lastSynced_)
        return lastSynced_;
    QFile file(profile_.path(syncedFile));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QDateTime when = QDateTime::fromString(QString::fromLatin1(file.readAll().trimmed()), Qt::ISODateWithMs);
    return when.isValid() ? std::optional<QDateTime>(when) : std::nullopt;
}

// A successful sync also clears signedOut_. If the file cannot be opened, the time is kept in
// memory only.
void AccountSession::noteSynced(const QDateTime& when)
{
    lastSynced_ = when;
    signedOut_ = false;
    QFile file(profile_.path(syncedFile));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(when.toUTC().toString(Qt::ISODateWithMs).toLatin1());
}

void AccountSession::noteFailure(const std::exception_ptr& error)
{
    if (isSignedOut(error))
        signedOut_ = true;
}

} // namespace tf::cli
