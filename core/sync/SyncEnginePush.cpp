#include "core/sync/SyncEngine.h"

#include "core/net/ApiError.h"
#include "core/net/RequestPath.h"
#include "core/store/Store.h"

#include <QScopeGuard>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

namespace tf {

namespace {

// The queue in push order; a row with a type or kind this system never
// writes is logged and skipped, so it cannot block every later pass.
std::vector<Pending> readQueue(const SyncEngine& engine)
{
    return engine.store().queueInPushOrder([&engine](const QString& kind, const QString& type, const QString& id) {
        engine.log([&] { return QStringLiteral("push: skipping unreadable change %1 %2 %3").arg(kind, type, id); });
    });
}

// One change's place among those a pass has handled.
QString queueKey(const Pending& change)
{
    return change.type.rawValue() + QLatin1Char('/') + change.id;
}

std::optional<Pending> nextUnhandled(const std::vector<Pending>& queue, std::size_t from,
                                     const std::set<QString>& handled, const std::optional<QString>& skipped)
{
    for (std::size_t at = from; at < queue.size(); ++at) {
        const QString key = queueKey(queue[at]);
        if (!handled.count(key) && key != skipped)
            return queue[at];
    }
    return std::nullopt;
}

// The sent record made for this create in this pass, if any.
template <class Records>
auto findRecorded(Records& records, const Pending& change)
{
    return std::find_if(records.begin(), records.end(), [&](const auto& recorded) {
        return recorded.key == queueKey(change) && recorded.sent.generation == change.generation;
    });
}

} // namespace

QCoro::Task<void> SyncEngine::pushQueued()
{
    if (isOffline_)
        co_return;
    // The pass outlives no one: it keeps the engine while a request is out.
    const std::shared_ptr<SyncEngine> self = shared_from_this();
    const auto queue = std::make_shared<const std::vector<Pending>>(readQueue(*this));
    const auto handled = std::make_shared<std::set<QString>>();
    // A record made for a send that never happens (the pass stopped) only
    // makes that create's first send count as a resend.
    passHandled_ = handled;
    const auto done = qScopeGuard([this, self] {
        passCurrent_.reset();
        passNext_ = nullptr;
        passHandled_.reset();
        recordedSends_.clear();
        if (std::optional<SentAhead> ahead = std::exchange(sentAhead_, std::nullopt))
            dropAnswerAhead(self, ahead->key, std::move(ahead->request));
    });
    for (std::size_t at = 0; at < queue->size(); ++at) {
        const Pending& change = (*queue)[at];
        if (isOffline_)
            co_return;
        if (handled->count(queueKey(change)))
            continue;
        passCurrent_ = queueKey(change);
        passNext_ = [queue, at, handled](const std::optional<QString>& skipped) {
            return nextUnhandled(*queue, at + 1, *handled, skipped);
        };
        QCoro::Task<void> pushed = pushAfterWhatItNames(change, handled);
        co_await std::move(pushed);
    }
}

std::optional<Pending> SyncEngine::nextSendAfter(const Pending& answered) const
{
    if (!passNext_ || passCurrent_ != queueKey(answered))
        return std::nullopt;
    std::optional<Pending> next = passNext_(std::nullopt);
    if (!next || next->kind != PendingKind::create)
        return std::nullopt;
    return next;
}

std::vector<Pending> SyncEngine::sendsToRecordAfter(const Pending& answered) const
{
    const std::optional<Pending> next = nextSendAfter(answered);
    if (!next)
        return {};
    std::vector<Pending> sends;
    if (!recordedSendFor(*next))
        sends.push_back(*next);
    // Recorded now so that it can go out the moment the next is answered.
    const std::optional<Pending> after = passNext_(queueKey(*next));
    if (after && after->kind == PendingKind::create && !recordedSendFor(*after))
        sends.push_back(*after);
    return sends;
}

void SyncEngine::recordNextSend(const Pending& next, bool fresh, sql::Handle& h)
{
    std::optional<SentCreate> sent = recordSentIn(next, h);
    if (!sent)
        return;
    // Read in the same write as the send's record, from the body it holds:
    // what the push would read right after the commit.
    std::vector<Pending> named = Store::queuedCreatesNamedBy(next, sent->json, h);
    recordedSends_.push_back(RecordedSend{queueKey(next), std::move(*sent), std::move(named), fresh});
}

bool SyncEngine::recordedSendFor(const Pending& change) const
{
    return findRecorded(recordedSends_, change) != recordedSends_.end();
}

std::optional<SentCreate> SyncEngine::takeRecordedSend(const Pending& change)
{
    const auto found = findRecorded(recordedSends_, change);
    if (found == recordedSends_.end())
        return std::nullopt;
    std::optional<SentCreate> sent = std::move(found->sent);
    recordedSends_.erase(found);
    return sent;
}

std::vector<Pending> SyncEngine::namedCreatesOf(const Pending& change) const
{
    if (const auto found = findRecorded(recordedSends_, change); found != recordedSends_.end())
        return found->named;
    return store_->queuedCreatesNamedBy(change);
}

bool SyncEngine::rowReadForSend(const Pending& change) const
{
    const auto found = findRecorded(recordedSends_, change);
    return found != recordedSends_.end() && found->rowFresh;
}

bool SyncEngine::sendNextAhead(const Pending& answered)
{
    const std::optional<Pending> next = nextSendAfter(answered);
    if (!next || isOffline_ || !passHandled_)
        return false;
    const auto found = findRecorded(recordedSends_, *next);
    if (found == recordedSends_.end())
        return false;
    const bool namedHandled = std::all_of(found->named.begin(), found->named.end(),
                                          [this](const Pending& named) { return passHandled_->count(queueKey(named)); });
    // Edited meanwhile it still goes with the body recorded, as any create
    // edited after its send; deleted meanwhile it never goes.
    if (!namedHandled || !createStillQueued(*next))
        return false;
    sentAhead_ = SentAhead{queueKey(*next), transport_->request(QStringLiteral("POST"),
                                                                RequestPath::make({next->type.table()}),
                                                                JSONValue(found->sent.json))};
    return true;
}

std::optional<QCoro::Task<JSONValue>> SyncEngine::takeSentAhead(const Pending& change)
{
    if (!sentAhead_ || sentAhead_->key != queueKey(change))
        return std::nullopt;
    std::optional<QCoro::Task<JSONValue>> request = std::move(sentAhead_->request);
    sentAhead_.reset();
    return request;
}

QCoro::Task<void> SyncEngine::dropAnswerAhead(std::shared_ptr<SyncEngine> self, QString key,
                                              QCoro::Task<JSONValue> request)
{
    try {
        co_await std::move(request);
        self->log([&] { return QStringLiteral("push %1: answer dropped, the pass ended before it").arg(key); });
    } catch (const ApiError& error) {
        self->log([&] {
            return QStringLiteral("push %1: answer dropped, the pass ended before it: HTTP %2")
                .arg(key, QString::number(error.status()));
        });
    }
}

QCoro::Task<void> SyncEngine::pushAfterWhatItNames(Pending change, std::shared_ptr<std::set<QString>> handled)
{
    handled->insert(queueKey(change));
    // A record made after this change was queued (a list the to-do then
    // moved into) still reaches the server first: the queue's order holds
    // only where nothing named crosses it.
    for (const Pending& named : namedCreatesOf(change)) {
        if (isOffline_)
            co_return;
        if (handled->count(queueKey(named)))
            continue;
        if (const auto found = findRecorded(recordedSends_, change); found != recordedSends_.end())
            found->rowFresh = false;
        QCoro::Task<void> first = pushAfterWhatItNames(named, handled);
        co_await std::move(first);
    }
    if (isOffline_)
        co_return;
    log([&] {
        return QStringLiteral("push %1 %2 %3").arg(PendingKinds::rawValue(change.kind), change.type.rawValue(), change.id);
    });
    QCoro::Task<void> pushed = dispatch(change);
    co_await std::move(pushed);
}

bool SyncEngine::waitsForCreate(const Pending& change) const
{
    const std::vector<Pending> named = store_->queuedCreatesNamedBy(change);
    if (named.empty())
        return false;
    log([&] {
        return QStringLiteral("waiting %1 %2: %3 %4 is not on the server yet")
            .arg(change.type.rawValue(), change.id, named.front().type.rawValue(), named.front().id);
    });
    return true;
}

QCoro::Task<void> SyncEngine::pushPending()
{
    if (isOffline_)
        co_return;
    const std::shared_ptr<SyncEngine> self = shared_from_this();
    QCoro::Task<void> pass = withNetworkLock([self]() { return self->pushQueued(); });
    co_await std::move(pass);
}

QCoro::Task<void> SyncEngine::dispatch(Pending change)
{
    switch (change.type) {
    case EntityType::root:
        // The root is the server's own; a change of it is never sent.
        store_->write([&](sql::Handle& h) { Store::dropPending(change.type, change.id, h); });
        co_return;
    case EntityType::user: co_await push<UserRecord>(change); co_return;
    case EntityType::list: co_await push<ListRecord>(change); co_return;
    case EntityType::listMembership: co_await push<MembershipRecord>(change); co_return;
    case EntityType::task: co_await push<TaskRecord>(change); co_return;
    case EntityType::privateFolder: co_await push<PrivateFolderRecord>(change); co_return;
    case EntityType::sharedFolder: co_await push<SharedFolderRecord>(change); co_return;
    case EntityType::folderMembership: co_await push<FolderMembershipRecord>(change); co_return;
    case EntityType::listPreference: co_await push<ListPreferenceRecord>(change); co_return;
    case EntityType::note: co_await push<NoteRecord>(change); co_return;
    case EntityType::comment: co_await push<CommentRecord>(change); co_return;
    case EntityType::reminder: co_await push<ReminderRecord>(change); co_return;
    case EntityType::readMarker: co_await push<ReadMarkerRecord>(change); co_return;
    case EntityType::subtask: co_await push<SubtaskRecord>(change); co_return;
    case EntityType::itemLink: co_await push<ItemLinkRecord>(change); co_return;
    case EntityType::link: co_await push<LinkRecord>(change); co_return;
    case EntityType::setting: co_await pushSettings(change); co_return;
    case EntityType::file:
        // A file's create carries its bytes and goes through the upload.
        if (change.kind == PendingKind::create)
            co_await pushFileCreate(change);
        else
            co_await push<FileRecord>(change);
        co_return;
    case EntityType::page:
        // A page's create carries its document and goes through its own push.
        if (change.kind == PendingKind::create)
            co_await pushPageCreate(change);
        else
            co_await push<PageRecord>(change);
        co_return;
    }
    co_return;
}

} // namespace tf
