#pragma once

// Test doubles of the WebSocket layer: a connection that records what the
// client sends and lets the test (or a scripted server) answer.

#include "core/model/values/JSONValue.h"
#include "core/net/WebSocketConnector.h"
#include "core/net/WebSocketError.h"
#include "platform/async/OneShot.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace tf {

class FakeWebSocketConnection final : public WebSocketConnection {
public:
    // Every text the client sent, in order.
    std::vector<QString> sent;
    // A scripted server: called with each sent text, after it was recorded.
    std::function<void(FakeWebSocketConnection&, const QString&)> onSend;
    // Sends fail while set (the text is not recorded).
    bool failSends = false;
    bool closed = false;

    QCoro::Task<void> send(QString text) override
    {
        if (closed || failSends) {
            throw WebSocketError(QStringLiteral("send on a fake socket that is closed or failing"));
        }
        sent.push_back(text);
        if (onSend) {
            auto script = onSend;
            script(*this, text);
        }
        co_return;
    }

    QCoro::Task<QString> receive() override
    {
        if (!incoming_.empty()) {
            QString text = incoming_.front();
            incoming_.pop_front();
            co_return text;
        }
        if (ended_) {
            throw WebSocketError(QStringLiteral("fake socket ended"));
        }
        OneShot<QString> next;
        receiver_ = next;
        co_return co_await next;
    }

    void close() override
    {
        closed = true;
        fail();
    }

    // Server to client.
    void deliver(const QString& text)
    {
        if (receiver_) {
            auto receiver = *receiver_;
            receiver_.reset();
            receiver.resolve(text);
            return;
        }
        incoming_.push_back(text);
    }
    void deliverFrame(const JSONValue& frame) { deliver(QString::fromUtf8(frame.serialize())); }

    // The socket breaks: a waiting receive fails.
    void fail()
    {
        ended_ = true;
        if (receiver_) {
            auto receiver = *receiver_;
            receiver_.reset();
            receiver.fail(std::make_exception_ptr(WebSocketError(QStringLiteral("fake socket ended"))));
        }
    }

    bool isReceiving() const { return receiver_.has_value(); }

    // The sent frames, parsed.
    std::vector<JSONValue> sentFrames() const
    {
        std::vector<JSONValue> frames;
        for (const QString& text : sent) {
            frames.push_back(JSONValue::parse(text.toUtf8()));
        }
        return frames;
    }

private:
    std::deque<QString> incoming_;
    std::optional<OneShot<QString>> receiver_;
    bool ended_ = false;
};

// A scripted channel server: each sent frame is answered with the reply
// payload ({"status", "response"}) the script gives, or not at all (nullopt).
// Without a script every frame gets ok with an empty object.
struct FakeChannelServer {
    using Script = std::function<std::optional<JSONValue>(const QString& topic, const QString& event,
        const JSONValue& payload)>;

    static void install(FakeWebSocketConnection& socket, Script script = {})
    {
        socket.onSend = [script](FakeWebSocketConnection& s, const QString& text) {
            const JSONValue frame = JSONValue::parse(text.toUtf8());
            const JSONValue::Array& f = *frame.arrayValue();
            const QString topic = *f[2].stringValue();
            const QString event = *f[3].stringValue();
            std::optional<JSONValue> reply = script ? script(topic, event, f[4]) : ok();
            if (reply) {
                s.deliverFrame(JSONValue::array({f[0], f[1], topic, "phx_reply", *reply}));
            }
        };
    }

    static JSONValue ok(JSONValue response = JSONValue(JSONValue::Object{}))
    {
        return JSONValue::object({{"status", "ok"}, {"response", std::move(response)}});
    }
    static JSONValue error(JSONValue response)
    {
        return JSONValue::object({{"status", "error"}, {"response", std::move(response)}});
    }
};

class FakeWebSocketConnector final : public WebSocketConnector {
public:
    std::vector<QUrl> urls;
    std::vector<std::shared_ptr<FakeWebSocketConnection>> connections;
    // Called for each new connection before it is handed out (install a script).
    std::function<void(FakeWebSocketConnection&)> onConnect;
    bool refuse = false;
    // Connections asked for, refused ones too.
    int attempts = 0;

    QCoro::Task<std::shared_ptr<WebSocketConnection>> connect(QUrl url) override
    {
        ++attempts;
        if (refuse) {
            throw WebSocketError(QStringLiteral("fake connector refused"));
        }
        urls.push_back(url);
        auto connection = std::make_shared<FakeWebSocketConnection>();
        if (onConnect) {
            onConnect(*connection);
        }
        connections.push_back(connection);
        co_return connection;
    }

    FakeWebSocketConnection& last() { return *connections.back(); }
};

} // namespace tf
