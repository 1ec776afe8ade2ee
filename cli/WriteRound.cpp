/*
 * Gathers the refusals the engine reports, pushes the queued changes once and then answers
 * questions from what was gathered. The handler set in the constructor fills the list until the
 * push ends, so `refusalOf` gives its final answer only after `run`.
 */
#include "cli/WriteRound.h"

#include "core/net/UserFacingError.h"
#include "core/sync/SyncEngine.h"

namespace tf::cli {

WriteRound::WriteRound(SyncEngine& engine) : engine_(engine)
{
    subscription_ = engine_.addRefusalHandler([this](const Refusal& refusal) { refusals_.push_back(refusal); });
}

QCoro::Task<void> WriteRound::run()
{
    try {
        co_await engine_.pushPending();
    } catch (const std::exception& error) {
        // Whatever stopped the round, the local change is saved and queued;
        // the engine logged why.
        engine_.log([&] { return QStringLiteral("tf: the change waits to be sent: ") + UserFacingError::words(error); });
        queued_ = true;
    }
    // Reached after a failed push too, because the catch ends normally.
    subscription_.cancel();
}

std::optional<QString> WriteRound::refusalOf(const QStringList& ids) const
{
    for (const Refusal& refusal : refusals_) {
        // A refusal without a record ID is skipped, so an empty string among `ids` can't match it.
        if (!refusal.recordID().isEmpty() && ids.contains(refusal.recordID())) {
            const QString words = refusal.reason().value_or(refusal.message());
            return QStringLiteral("The server refused it (HTTP %1): %2").arg(QString::number(refusal.status()), words);
        }
    }
    return std::nullopt;
}

QString WriteRound::queuedNote()
{
    return QStringLiteral("Saved in tf's copy; the server can't be reached right now, so the change will be sent when it can.");
}

} // namespace tf::cli
