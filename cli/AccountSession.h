#pragma once

#include "cli/Profile.h"
#include "platform/async/Subscribers.h"
#include "platform/clock/Clock.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QLockFile>

#include <exception>
#include <memory>
#include <optional>

namespace tf {
class Store;
class SyncEngine;
class SyncCoordinator;
class SocketTransport;
} // namespace tf

namespace tf::cli {

// One profile's local copy and, when this process holds the profile's
// lock, its own sync engine over the channel socket with live updates.
// A process that finds the profile locked reads the copy that the other
// one keeps up to date, and changes nothing.
class AccountSession {
public:
    // Opens the store; takes the lock when it is free. CliError when the
    // profile has no credential.
    AccountSession(Profile profile, Clock& clock = Clock::system());
    ~AccountSession();
    AccountSession(const AccountSession&) = delete;
    AccountSession& operator=(const AccountSession&) = delete;

    const Profile& profile() const { return profile_; }
    Store& store() const { return *store_; }
    // Null unless this process holds the profile's engine.
    SyncEngine* engine() const { return engine_.get(); }
    bool ownsEngine() const { return engine_ != nullptr; }

    // How the last round asked for went; no failure when it succeeded or
    // none was needed.
    struct Round {
        std::exception_ptr failure;
    };

    // Starts the sync loop (its first round walks) and the live updates.
    QCoro::Task<void> start();
    // Runs a round that walks when no round has succeeded yet or the
    // engine owes a walk; none otherwise. The round's failure is given, not
    // thrown: the caller answers from the local copy.
    QCoro::Task<Round> freshen();
    // Stops the loop and closes the socket.
    QCoro::Task<void> stop();

    // When the local copy last matched the server (this process's rounds,
    // else the time the owner of the engine saved).
    std::optional<QDateTime> lastSynced() const;
    // The server said the token is no longer valid.
    bool signedOut() const { return signedOut_; }

private:
    void noteSynced(const QDateTime& when);
    void noteFailure(const std::exception_ptr& error);

    Profile profile_;
    Clock& clock_;
    QString token_;
    QLockFile lock_;
    std::shared_ptr<Store> store_;
    std::shared_ptr<SocketTransport> transport_;
    std::shared_ptr<SyncEngine> engine_;
    std::shared_ptr<SyncCoordinator> coordinator_;
    Subscription statusSubscription_;
    Subscription loggerSubscription_;
    std::optional<QDateTime> lastSynced_;
    bool signedOut_ = false;
};

} // namespace tf::cli
