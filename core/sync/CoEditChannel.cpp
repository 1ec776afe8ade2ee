/*
 * Turns co-editing change messages into bytes and back, and lends the sessions their weakly held
 * engine and transport for the length of a call. An incoming message goes through take(), which
 * extracts its bytes with changes(), locks the engine and runs the session's merge. Outgoing bytes
 * are wrapped by payload() under the same "data" member that changes() reads, so the two have to
 * change together.
 */
#include "core/sync/CoEditChannel.h"

#include "core/model/records/RecordCoding.h"
#include "core/net/Redaction.h"
#include "core/sync/EngineStopped.h"
#include "core/sync/SyncEngine.h"

namespace tf::CoEditChannel {

namespace {

const QString kChanges = QStringLiteral("changes");
const QString kData = QStringLiteral("data");

} // namespace

std::optional<QByteArray> changes(const PhoenixClient::Message& message)
{
    if (message.event != kChanges || !message.payload.isObject())
        return std::nullopt;
    const JSONValue* data = message.payload.find(kData);
    if (!data)
        return std::nullopt;
    try {
        // The records' rule: whole padded quads of the standard alphabet.
        return RecordCoding::bytesFromJSON(*data, kData);
    } catch (const RecordDecodeError&) {
        return std::nullopt;
    }
}

JSONValue payload(const QByteArray& changes)
{
    // The default toBase64() pads with the standard alphabet, the form changes() accepts: the
    // single byte 0x01 becomes "AQ==".
    return JSONValue::object({{kData, QString::fromLatin1(changes.toBase64())}});
}

std::shared_ptr<SyncEngine> engine(const std::weak_ptr<SyncEngine>& engine)
{
    std::shared_ptr<SyncEngine> held = engine.lock();
    if (!held)
        throw EngineStopped();
    return held;
}

std::shared_ptr<SocketTransport> transport(const std::weak_ptr<SocketTransport>& transport)
{
    std::shared_ptr<SocketTransport> held = transport.lock();
    if (!held)
        throw PhoenixClient::ClientError(PhoenixClient::ClientError::Kind::closed);
    return held;
}

// Both parameters are taken by value, since the coroutine has to own them while it is suspended in
// the join.
QCoro::Task<std::shared_ptr<SocketTransport::Subscription>> subscribeAndJoin(std::shared_ptr<SocketTransport> transport,
                                                                              QString topic)
{
    std::shared_ptr<SocketTransport::Subscription> subscription = transport->subscribe(topic);
    try {
        co_await transport->join(topic);
    } catch (...) {
        subscription->cancel();
        throw;
    }
    co_return subscription;
}

bool take(const std::weak_ptr<SyncEngine>& engine, const QString& topic, const PhoenixClient::Message& message,
          const std::function<void(SyncEngine&, const QByteArray&)>& merge)
{
    const std::optional<QByteArray> bytes = changes(message);
    // True keeps the receive loop reading. The engine is not looked at yet, so its end is noticed
    // only at a message with valid change bytes.
    if (!bytes)
        return true;
    std::shared_ptr<SyncEngine> held = engine.lock();
    if (!held)
        return false;
    try {
        merge(*held, *bytes);
    } catch (const std::exception& e) {
        // A failed merge still answers true below, so one bad change does not end the
        // subscription.
        logDropped(engine, topic, QStringLiteral("received change"), e);
    }
    return true;
}

void logDropped(const std::weak_ptr<SyncEngine>& engine, const QString& topic, const QString& what,
                const std::exception& error)
{
    if (std::shared_ptr<SyncEngine> held = engine.lock()) {
        held->log([&] {
            return QStringLiteral("co-edit: ") + topic + QStringLiteral(": ") + what + QStringLiteral(" dropped: ") +
                   Redaction::redactTokens(QString::fromUtf8(error.what()));
        });
    }
}

} // namespace tf::CoEditChannel
