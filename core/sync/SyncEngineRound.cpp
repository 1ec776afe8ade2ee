/*
 * Runs one sync round under the network lock: push the queue, walk from the root if there is a
 * reason, then push again if changes are still queued.
 */
#include "core/sync/SyncEngine.h"

#include "core/net/ApiError.h"
#include "core/store/Store.h"

#include <exception>

namespace tf {

namespace {

const QString asked = QStringLiteral("asked");
const QString owed = QStringLiteral("owed");
const QString wet = QStringLiteral("wet");

} // namespace

QCoro::Task<void> SyncEngine::sync(bool walk)
{
    if (isOffline_)
        co_return;
    // Holds the engine until the round is over, even if the caller lets go of it while this is
    // suspended.
    const std::shared_ptr<SyncEngine> self = shared_from_this();
    QCoro::Task<void> round = withNetworkLock([self, walk]() { return self->syncRound(walk); });
    co_await std::move(round);
}

QCoro::Task<void> SyncEngine::syncRound(bool walk)
{
    ++syncs_;

    // A throttled push still lets the walk run; any other failure ends the round.
    std::exception_ptr throttled;
    try {
        QCoro::Task<void> push = pushQueued();
        co_await std::move(push);
    } catch (const ApiError& error) {
        if (error.status() != 429)
            throw;
        throttled = std::current_exception();
    }

    const std::int64_t rootRevision = store_->rootRevision().value_or(-1);
    std::optional<QString> reason;
    // The first match is the one counted: an asked walk on an engine that also owes one counts as
    // asked.
    if (walk)
        reason = asked;
    else if (walkOwed_)
        reason = owed;
    else if (rootRevision < 0)
        reason = wet;

    if (!reason) {
        log([] { return QStringLiteral("sync: pushed, no walk (changes come back with their revisions)"); });
    } else {
        ++walkWhy_[*reason];
        // Set again if the walk throws, so the next round then walks without being asked.
        walkOwed_ = false;
        ++walkCount_;
        try {
            QCoro::Task<void> walked = walkFromRoot();
            co_await std::move(walked);
        } catch (...) {
            walkOwed_ = true;
            throw;
        }
    }
    // The 429 comes out only now, after the walk, and skips the second push.
    if (throttled)
        std::rethrow_exception(throttled);

    if (store_->hasPending()) {
        QCoro::Task<void> again = pushQueued();
        co_await std::move(again);
    }
}

} // namespace tf
