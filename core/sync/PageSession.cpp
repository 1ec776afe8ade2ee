/*
 * Connects one stored page to its live channel. An outgoing edit goes through the engine first and
 * is pushed to the channel only afterwards, and an incoming message is merged by the engine before
 * its blocks reach the change handler. The engine and transport are held weakly and locked for
 * each use, and each coroutine keeps the session itself alive until it finishes.
 */
#include "core/sync/PageSession.h"

#include "core/store/Store.h"
#include "core/sync/CoEditChannel.h"
#include "core/sync/PageReads.h"
#include "core/sync/SyncEngine.h"

namespace tf {

std::shared_ptr<PageSession> PageSession::create(const std::shared_ptr<SyncEngine>& engine,
                                                 const std::shared_ptr<SocketTransport>& transport, QString pageID)
{
    // The constructor is private, so std::make_shared cannot reach it. The shared pointer must
    // exist before any coroutine runs, because they call shared_from_this.
    return std::shared_ptr<PageSession>(new PageSession(engine, transport, std::move(pageID)));
}

PageSession::PageSession(const std::shared_ptr<SyncEngine>& engine, const std::shared_ptr<SocketTransport>& transport,
                         QString pageID)
    : pageID_(std::move(pageID)), engine_(engine), transport_(transport)
{
}

QString PageSession::topic() const
{
    return QStringLiteral("page:") + pageID_;
}

QCoro::Task<void> PageSession::open(ChangeHandler onChange)
{
    // Holds the session across the waits below, as the caller may drop its own pointer while the
    // join is still under way.
    auto self = shared_from_this();
    onChange_ = std::move(onChange);
    std::shared_ptr<SocketTransport> transport = CoEditChannel::transport(transport_);
    std::shared_ptr<SocketTransport::Subscription> subscription =
        co_await CoEditChannel::subscribeAndJoin(std::move(transport), topic());
    // Reached only after a successful join. When the join throws, this stays false and a later
    // close does not try to leave.
    joined_ = true;
    receiveTask_ = subscription;
    // The receive loop gets a weak pointer, so it does not keep the session alive by itself.
    CoEditChannel::receive(weak_from_this(), std::move(subscription));
}

QCoro::Task<void> PageSession::close()
{
    auto self = shared_from_this();
    // The member is emptied before the cancel, so a second close finds nothing to stop.
    if (auto task = std::exchange(receiveTask_, nullptr))
        task->cancel();
    // The flag is cleared before the wait below, so a close that starts while the leave is pending
    // returns here instead of leaving twice.
    if (!std::exchange(joined_, false))
        co_return;
    std::shared_ptr<SocketTransport> transport = transport_.lock();
    if (!transport)
        co_return;
    try {
        co_await transport->leave(topic());
    } catch (const std::exception& e) {
        CoEditChannel::logDropped(engine_, topic(), QStringLiteral("leave"), e);
    }
}

PageRecord PageSession::existingPage(SyncEngine& engine) const
{
    std::optional<PageRecord> page =
        engine.store().read([&](sql::Handle& h) { return Store::find<PageRecord>(pageID_, h); });
    if (!page)
        throw EngineError::notFound(pageID_);
    return std::move(*page);
}

QCoro::Task<std::optional<PageBase>> PageSession::edit(std::optional<PageBase> base, std::vector<PageEdit> edits,
                                                       bool aside)
{
    auto self = shared_from_this();
    PageEdits::PageChange change;
    {
        // This scope drops the strong engine reference before the channel send, so a slow send
        // does not prolong the engine's life.
        std::shared_ptr<SyncEngine> engine = CoEditChannel::engine(engine_);
        // Looked up for each edit, so a page row deleted in the meantime throws here before
        // anything is stored.
        const QString taskID = existingPage(*engine).taskID;
        if (aside)
            change = co_await engine->pages().changePageAside(taskID, std::move(base), std::move(edits));
        else
            change = engine->pages().changePage(taskID, base, edits);
    }
    // An edit that changes nothing, such as one already contained in the page, has nothing to
    // send.
    if (change.changes.isEmpty())
        co_return change.base;
    // The edit is stored and queued: the channel only makes it arrive sooner.
    try {
        std::shared_ptr<SocketTransport> transport = CoEditChannel::transport(transport_);
        co_await transport->push(topic(), QStringLiteral("changes"), CoEditChannel::payload(change.changes));
    } catch (const std::exception& e) {
        CoEditChannel::logDropped(engine_, topic(), QStringLiteral("send"), e);
    }
    co_return change.base;
}

QCoro::Task<void> PageSession::edit(std::vector<PageEdit> edits)
{
    auto self = shared_from_this();
    std::optional<PageBase> base;
    {
        std::shared_ptr<SyncEngine> engine = CoEditChannel::engine(engine_);
        const PageRecord page = existingPage(*engine);
        // The task's current page may be a different row from this session's, so the base carries
        // that row's own id. Without a page the base stays empty.
        if (const std::optional<PageRecord> current = PageReads::page(engine->store(), page.taskID))
            base = PageBase{current->id, current->body};
    }
    co_await edit(std::move(base), std::move(edits));
}

bool PageSession::take(const PhoenixClient::Message& message)
{
    return CoEditChannel::take(engine_, topic(), message, [this](SyncEngine& engine, const QByteArray& changes) {
        // The merge is stored before the handler runs, and the handler receives the whole merged
        // block list, not just the incoming change.
        std::vector<PageBlock> blocks = engine.pages().mergeLivePageChanges(pageID_, changes);
        if (onChange_)
            onChange_(std::move(blocks));
    });
}

} // namespace tf
