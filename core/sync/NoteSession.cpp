/*
 * Connects one stored note to its live channel: local text goes through the engine into the store
 * and then out, and received changes go through the engine into the store and then to the handler.
 * CoEditChannel does the shared work of turning the weak pointers into usable objects, joining and
 * receiving.
 */
#include "core/sync/NoteSession.h"

#include "core/sync/CoEditChannel.h"
#include "core/sync/SyncEngine.h"

namespace tf {

std::shared_ptr<NoteSession> NoteSession::create(const std::shared_ptr<SyncEngine>& engine,
                                                 const std::shared_ptr<SocketTransport>& transport, QString noteID)
{
    return std::shared_ptr<NoteSession>(new NoteSession(engine, transport, std::move(noteID)));
}

NoteSession::NoteSession(const std::shared_ptr<SyncEngine>& engine, const std::shared_ptr<SocketTransport>& transport,
                         QString noteID)
    : noteID_(std::move(noteID)), engine_(engine), transport_(transport)
{
}

QString NoteSession::topic() const
{
    return QStringLiteral("note:") + noteID_;
}

QCoro::Task<void> NoteSession::open(ChangeHandler onChange)
{
    // Keeps the session alive while the coroutine is suspended, even if the caller drops its
    // pointer.
    auto self = shared_from_this();
    onChange_ = std::move(onChange);
    std::shared_ptr<SocketTransport> transport = CoEditChannel::transport(transport_);
    std::shared_ptr<SocketTransport::Subscription> subscription =
        co_await CoEditChannel::subscribeAndJoin(std::move(transport), topic());
    // Set only after the join succeeded, so a refused join leaves isReceiving() false.
    receiveTask_ = subscription;
    CoEditChannel::receive(weak_from_this(), std::move(subscription));
}

void NoteSession::close()
{
    // Emptying the member first makes a second close() do nothing.
    if (auto task = std::exchange(receiveTask_, nullptr))
        task->cancel();
}

QCoro::Task<void> NoteSession::setText(QString text)
{
    auto self = shared_from_this();
    const QByteArray changes = CoEditChannel::engine(engine_)->details().writeLiveNoteText(noteID_, text);
    std::shared_ptr<SocketTransport> transport = CoEditChannel::transport(transport_);
    co_await transport->push(topic(), QStringLiteral("changes"), CoEditChannel::payload(changes));
}

bool NoteSession::take(const PhoenixClient::Message& message)
{
    return CoEditChannel::take(engine_, topic(), message, [this](SyncEngine& engine, const QByteArray& changes) {
        QString text = engine.details().mergeLiveNoteChanges(noteID_, changes);
        if (onChange_)
            onChange_(std::move(text));
    });
}

} // namespace tf
