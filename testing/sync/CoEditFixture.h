#pragma once

// A co-editing session's surroundings (test code only): the engine over an
// in-memory store, and a socket transport over a fake socket whose
// scripted channel server answers joins and pushes and records them.

#include "testing/net/FakeWebSocket.h"
#include "core/net/SocketTransport.h"
#include "testing/sync/EngineEditFixture.h"
#include "platform/async/TaskProbe.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSet>
#include <QStringList>

#include <functional>

namespace tf::testing {

class CoEditFixture : public EngineEditFixture {
protected:
    std::shared_ptr<FakeWebSocketConnector> connector = std::make_shared<FakeWebSocketConnector>();
    std::shared_ptr<SocketTransport> socket;
    // Topics whose join is refused with {"reason": "forbidden"}.
    QSet<QString> refused;
    // While set, pushed "changes" get no reply.
    bool silent = false;

    void SetUp() override
    {
        EngineEditFixture::SetUp();
        connector->onConnect = [this](FakeWebSocketConnection& connection) {
            FakeChannelServer::install(connection, [this](const QString& topic, const QString& event, const JSONValue&) {
                return reply(topic, event);
            });
        };
        socket = SocketTransport::create(QUrl(QStringLiteral("http://127.0.0.1:4780")), QStringLiteral("tok"), kMe,
                                         connector, clock);
    }

    std::optional<JSONValue> reply(const QString& topic, const QString& event) const
    {
        if (event == QLatin1String("phx_join") && refused.contains(topic))
            return FakeChannelServer::error(JSONValue::object({{"reason", "forbidden"}}));
        if (event == QLatin1String("changes") && silent)
            return std::nullopt;
        return FakeChannelServer::ok();
    }

    // Turns the event loop until `done` holds, for at most 10 s.
    static bool until(const std::function<bool()>& done)
    {
        const QDeadlineTimer guard(10'000);
        while (!done() && !guard.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    }

    // A task that the fakes finish without waiting on a network; what the
    // engine works on beside the event loop is let finish. Its exception is
    // rethrown.
    template <typename T>
    static typename TaskProbe<T>::Value run(QCoro::Task<T> task)
    {
        auto result = probe(std::move(task));
        EXPECT_TRUE(until([&] { return result->done(); }));
        return result->value();
    }

    // "topic event" of every frame sent on every socket, heartbeats left out.
    QStringList sent() const
    {
        QStringList out;
        for (const auto& connection : connector->connections)
            for (const JSONValue& frame : connection->sentFrames()) {
                const auto& f = *frame.arrayValue();
                if (f[3] != JSONValue("heartbeat"))
                    out.append(*f[2].stringValue() + QLatin1Char(' ') + *f[3].stringValue());
            }
        return out;
    }

    // The "data" texts of the "changes" pushed on the topic.
    QStringList sentData(const QString& topic) const
    {
        QStringList out;
        for (const auto& connection : connector->connections)
            for (const JSONValue& frame : connection->sentFrames()) {
                const auto& f = *frame.arrayValue();
                if (f[2] == JSONValue(topic) && f[3] == JSONValue("changes"))
                    out.append(f[4].find(QStringLiteral("data"))->stringValue().value_or(QStringLiteral("?")));
            }
        return out;
    }

    // A message from the server on the newest socket.
    void deliver(const QString& topic, const QString& event, const JSONValue& payload)
    {
        connector->last().deliverFrame(JSONValue::array({JSONValue(), JSONValue(), topic, event, payload}));
    }
    void deliverChanges(const QString& topic, const QByteArray& changes)
    {
        deliver(topic, QStringLiteral("changes"), JSONValue::object({{"data", QString::fromLatin1(changes.toBase64())}}));
    }

    std::int64_t queuedFor(const QString& id)
    {
        return store->read([&](sql::Handle& h) {
            return *h.scalar(QStringLiteral("SELECT COUNT(*) FROM pending WHERE entity_id = ?"), {id})->integer();
        });
    }
};

} // namespace tf::testing
