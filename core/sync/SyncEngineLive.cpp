/*
 * Listens for changes pushed by the server and writes them to the store, or records that a walk is
 * owed when they can't be applied directly. A background task passes each message on; an update
 * that arrives while the engine's turn is busy is queued. Applying is all or nothing: objects and
 * their revisions go in with one write, and a failure falls back to a walk. The handler is told
 * only when a message's outcome calls for it.
 */
#include "core/sync/SyncEngine.h"

#include "core/store/Store.h"
#include "core/sync/LiveRevisions.h"

#include <QRegularExpression>
#include <QStringList>

#include <exception>

namespace tf {

namespace {

// A payload that is no object, or has no "objects" array, gives an empty vector and no error.
std::vector<JSONValue> liveObjects(const JSONValue& payload)
{
    const JSONValue* objects = payload.isObject() ? payload.find(QStringLiteral("objects")) : nullptr;
    const JSONValue::Array* items = objects ? objects->arrayValue() : nullptr;
    return items ? *items : std::vector<JSONValue>{};
}

// For the log only: a task followed by an object without a type gives "task,?".
QString typesOf(const std::vector<JSONValue>& objects)
{
    QStringList types;
    for (const JSONValue& object : objects) {
        const JSONValue* type = object.find(QStringLiteral("type"));
        types << (type ? type->stringValue() : std::nullopt).value_or(QStringLiteral("?"));
    }
    return types.join(QLatin1Char(','));
}

// Only a known wire type is looked up, in its own table.
std::optional<std::int64_t> heldRevision(const LiveKey& key, sql::Handle& h)
{
    const std::optional<EntityType> type = EntityType::fromRawValue(key.type);
    if (!type)
        return std::nullopt;
    return Store::revision(*type, key.id, h);
}

bool hasPendingChange(const LiveKey& key, sql::Handle& h)
{
    const std::optional<EntityType> type = EntityType::fromRawValue(key.type);
    return type && Store::pending(*type, key.id, h).has_value();
}

// Revisions of types unknown here are skipped, as there is no table to keep them in.
void recordRevisions(const std::unordered_map<LiveKey, std::int64_t>& revisions, sql::Handle& h)
{
    for (const auto& [key, revision] : revisions) {
        if (const std::optional<EntityType> type = EntityType::fromRawValue(key.type))
            Store::setRevision(*type, key.id, revision, h);
    }
}

} // namespace

QCoro::Task<void> SyncEngine::startLiveUpdates(std::shared_ptr<LiveSource> source)
{
    // Done even if no new feed comes of it, so two listeners are never held at once.
    stopLiveUpdates();
    std::shared_ptr<LiveFeed> feed = source ? source->listen(QStringLiteral("user:") + userID_) : nullptr;
    if (!feed) {
        log([] { return QStringLiteral("live: no socket, not listening"); });
        co_return;
    }
    liveFeed_ = std::move(feed);
    // Not awaited, so the caller goes on while the task listens. The task holds the engine weakly
    // and shares the feed, so listening doesn't keep the engine alive.
    static_cast<void>(runLiveTask(weak_from_this(), liveFeed_));
}

// The field is emptied before cancel(), because the waking task compares it with its own feed and
// must find itself replaced.
void SyncEngine::stopLiveUpdates()
{
    // The task wakes inside cancel() and ends.
    if (const std::shared_ptr<LiveFeed> feed = std::exchange(liveFeed_, nullptr))
        feed->cancel();
}

QCoro::Task<void> SyncEngine::runLiveTask(std::weak_ptr<SyncEngine> weak, std::shared_ptr<LiveFeed> feed)
{
    for (;;) {
        QCoro::Task<std::optional<PhoenixClient::Message>> next = feed->next();
        const std::optional<PhoenixClient::Message> message = co_await std::move(next);
        if (!message)
            break;
        // Locked only after the wait and released each time round, so an idle listener never holds
        // the engine.
        const std::shared_ptr<SyncEngine> engine = weak.lock();
        if (!engine)
            break;
        const bool tell = engine->takeLiveMessage(*message);
        if (tell)
            engine->tellLiveChange();
        // Doesn't depend on how the message was taken: an account change is announced even if the
        // engine is offline or has queued the update.
        if (message->event == QLatin1String("change") && LiveRevisions::isAboutTheAccount(message->payload))
            emit AccountChanges::shared().tfAccountChanged();
        // A replaced or stopped listener ends here.
        if (engine->liveFeed_ != feed)
            break;
    }
    // If another listener has started meanwhile, the field holds its feed, and clearing it would
    // cut that one off.
    if (const std::shared_ptr<SyncEngine> engine = weak.lock(); engine && engine->liveFeed_ == feed)
        engine->liveFeed_.reset();
}

// Returns whether the live-change handler should be told. Reminders go to their own handler and
// give false, as do events other than "change".
bool SyncEngine::takeLiveMessage(const PhoenixClient::Message& message)
{
    const JSONValue& payload = message.payload;
    if (message.event == QLatin1String("reminder")) {
        log([&] {
            const JSONValue* title = payload.find(QStringLiteral("title"));
            return QStringLiteral("reminder: ") + (title ? title->stringValue() : std::nullopt).value_or("?");
        });
        if (reminderHandler_)
            reminderHandler_(payload);
        return false;
    }
    if (message.event != QLatin1String("change"))
        return false;
    std::vector<JSONValue> objects = liveObjects(payload);
    log([&] { return QStringLiteral("live: ") + typesOf(objects); });
    const JSONValue* revisions = payload.isObject() ? payload.find(QStringLiteral("revisions")) : nullptr;
    // The objects are moved away here, so the log line above has to come first. Missing revisions
    // stay absent, which applyLiveNow answers with a walk.
    LiveUpdate update{std::move(objects), revisions ? std::optional(*revisions) : std::nullopt};
    if (isOffline_)
        return false;
    if (turn_->busy()) {
        queuedLive_.push_back(std::move(update));
        return false;
    }
    return applyLiveOrOweWalk(update);
}

// Lets no exception out: one would end the listening task, and with it all further updates.
bool SyncEngine::applyLiveOrOweWalk(const LiveUpdate& update)
{
    try {
        return applyLiveNow(update);
    } catch (const std::exception& e) {
        log([&] { return QStringLiteral("live: an update failed: ") + QString::fromUtf8(e.what()); });
    } catch (...) {
        log([] { return QStringLiteral("live: an update failed"); });
    }
    // Rolled back: only a walk brings what it carried.
    walkOwed_ = true;
    return true;
}

void SyncEngine::tellLiveChange() const
{
    liveChangeHandler_();
}

bool SyncEngine::applyLiveNow(const LiveUpdate& update)
{
    // An applier that is set replaces everything below, the counts included.
    if (liveApplier_)
        return liveApplier_(update);
    if (isOffline_)
        return false;
    if (!update.revisions) {
        markStale(update.objects);
        walkOwed_ = true;
        return true;
    }
    // Planning and applying share one write, so the held revisions and pending changes the plan
    // rests on can't shift before the objects go in.
    const LivePlan plan = store_->writeFromServer([&](sql::Handle& h) {
        LivePlan planned = LiveRevisions::plan(
            update.objects, update.revisions, Store::rootID(h),
            [&h](const LiveKey& key) { return heldRevision(key, h); },
            [&h](const LiveKey& key) { return hasPendingChange(key, h); });
        if (const LivePlan::Apply* apply = planned.applying()) {
            // The plan names objects by their index in the update. One outdated by an accepted
            // deletion is passed over.
            for (std::size_t i : apply->objects) {
                if (!acceptedDeletions_.outdates(update.objects.at(i), h))
                    this->apply(update.objects.at(i), h, false);
            }
            recordRevisions(apply->revisions, h);
        }
        return planned;
    });
    if (const LivePlan::Apply* applied = plan.applying()) {
        ++liveCounts_.applied;
        log([&] {
            return QStringLiteral("live: applied %1 objects, %2 revisions, no walk")
                .arg(applied->objects.size())
                .arg(applied->revisions.size());
        });
        return false;
    }
    // A plan that doesn't apply carries a reason, so the dereference holds.
    const QString& reason = *plan.walkReason();
    ++liveCounts_.walked;
    walkOwed_ = true;
    ++liveWalkReasons_[normalisedReason(reason)];
    log([&] { return QStringLiteral("live: walk (") + reason + QLatin1Char(')'); });
    markStale(update.objects);
    walkOwed_ = true;
    return true;
}

// Makes reasons countable by kind: the same message about two different tasks becomes "task N has
// local changes" twice. The id pattern stands first, or the digits inside an id would be replaced
// piece by piece.
QString SyncEngine::normalisedReason(const QString& reason)
{
    static const QRegularExpression idsAndNumbers(QStringLiteral("[0-9a-f]{8}-[0-9a-f-]{27}|-?\\d+"));
    QString normalised = reason;
    return normalised.replace(idsAndNumbers, QStringLiteral("N"));
}

// Hands the counts over and starts again from zero, so each is reported once. The copies must be
// made before the resets.
TakenLiveCounts SyncEngine::takeLiveCounts()
{
    TakenLiveCounts taken{liveCounts_.applied, liveCounts_.walked, liveWalkReasons_};
    for (const auto& [label, count] : prefixedWalkReasons(walkWhy_))
        taken.reasons.emplace(label, count);
    liveCounts_ = {};
    liveWalkReasons_.clear();
    walkWhy_.clear();
    return taken;
}

} // namespace tf
