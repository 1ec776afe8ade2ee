#pragma once

#include "core/model/values/JSONValue.h"
#include "core/net/PhoenixClient.h"
#include "core/net/SocketTransport.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tf {

class SyncEngine;

// What the page and note co-editing sessions share: the "changes" message
// both ways, the objects they hold weakly, the join and the receive task.
namespace CoEditChannel {

// The change bytes of a "changes" message; none for another event, or for a
// payload that is not an object whose "data" is standard base64 text.
std::optional<QByteArray> changes(const PhoenixClient::Message& message);
// The payload that carries change bytes.
JSONValue payload(const QByteArray& changes);

// The objects a session holds weakly; a gone engine throws EngineStopped,
// a gone transport PhoenixClient::ClientError closed.
std::shared_ptr<SyncEngine> engine(const std::weak_ptr<SyncEngine>& engine);
std::shared_ptr<SocketTransport> transport(const std::weak_ptr<SocketTransport>& transport);

// Subscribes before joining, so that nothing sent right after the join is
// missed; a failed join ends the subscription and is rethrown.
QCoro::Task<std::shared_ptr<SocketTransport::Subscription>> subscribeAndJoin(std::shared_ptr<SocketTransport> transport,
                                                                              QString topic);

// One message of a receive task: the change bytes of a "changes" message
// merged by `merge`, which hands the result on; a malformed message is
// skipped, a failed merge dropped. False once the engine is gone.
bool take(const std::weak_ptr<SyncEngine>& engine, const QString& topic, const PhoenixClient::Message& message,
          const std::function<void(SyncEngine&, const QByteArray&)>& merge);

// A failure the session drops, to the engine's log while there is one.
void logDropped(const std::weak_ptr<SyncEngine>& engine, const QString& topic, const QString& what,
                const std::exception& error);

// The receive task: reads the subscription in arrival order and hands each
// message to the session (bool take(const PhoenixClient::Message&), which
// finishes it before the next is read). Messages for a session that is gone
// are skipped; the task ends with the subscription, or when take() answers
// false, ending the subscription itself. The session is held only weakly.
template <class Session>
QCoro::Task<void> receive(std::weak_ptr<Session> weak, std::shared_ptr<SocketTransport::Subscription> subscription)
{
    for (;;) {
        std::optional<PhoenixClient::Message> message = co_await subscription->next();
        if (!message)
            co_return;
        std::shared_ptr<Session> session = weak.lock();
        if (session && !session->take(*message)) {
            subscription->cancel();
            co_return;
        }
    }
}

} // namespace CoEditChannel

} // namespace tf
