/*
 * Builds the sync engine, ties its handlers together and takes it down again. create stores the
 * user id before constructing; the constructor routes failures in the handlers to the logger; the
 * destructor closes the network turn and then stops live updates. The rest makes ids and passes
 * refusals to the handler, if one is set.
 */
#include "core/sync/SyncEngine.h"

#include "core/model/values/UUIDv7.h"
#include "core/net/ApiError.h"
#include "core/store/Store.h"

namespace tf {

std::shared_ptr<SyncEngine> SyncEngine::create(std::shared_ptr<Store> store, std::shared_ptr<ApiTransport> transport,
                                               QString userID, Clock& clock, Limits limits)
{
    // The meta write comes first: when it fails, no engine exists.
    store->setMeta(QStringLiteral("user_id"), userID);
    // The arguments are moved only here, after setMeta has used both the store and the user id.
    return std::shared_ptr<SyncEngine>(
        new SyncEngine(std::move(store), std::move(transport), std::move(userID), clock, limits));
}

SyncEngine::SyncEngine(std::shared_ptr<Store> store, std::shared_ptr<ApiTransport> transport, QString userID,
                       Clock& clock, Limits limits)
    : store_(std::move(store)), userID_(std::move(userID)), transport_(std::move(transport)), limits_(limits),
      clock_(clock)
{
    turn_->setReleaser([this] { releaseNetworkLock(); });
    // Reads logger_ at each call, so a logger set later is picked up by all four handlers.
    const auto toLog = [this](const QString& line) { logger_(line); };
    refusalHandler_.setReporter(toLog);
    reminderHandler_.setReporter(toLog);
    liveChangeHandler_.setReporter(toLog);
    progressHandler_.setReporter(toLog);
}

SyncEngine::~SyncEngine()
{
    turn_->close();
    // The live task would only end at its next message; end it now.
    stopLiveUpdates();
}

QString SyncEngine::newID() const
{
    return UUIDv7::generate(clock_.now());
}

void SyncEngine::reportRefusal(const SettingRecord& setting, const ApiError& error) const
{
    if (!refusalHandler_)
        return;
    reportRefusal(Refusal{EntityType::setting, {{setting.key, setting.value}}, Refusal::reason(error), error.status()});
}

void SyncEngine::reportRefusal(const Refusal& refusal) const
{
    if (refusalHandler_)
        refusalHandler_(refusal);
}

// Keeps the map's order and counts: {"x", 3} becomes {"walk x", 3}.
std::vector<std::pair<QString, std::int64_t>> SyncEngine::prefixedWalkReasons(
    const std::map<QString, std::int64_t>& reasons)
{
    std::vector<std::pair<QString, std::int64_t>> labelled;
    labelled.reserve(reasons.size());
    for (const auto& [reason, count] : reasons)
        labelled.emplace_back(QStringLiteral("walk ") + reason, count);
    return labelled;
}

} // namespace tf
