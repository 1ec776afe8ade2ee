#pragma once

// Test code only: the server side of a window model's fake socket. Joins
// and pushes are answered ok; each "request" is recorded and answered by
// `reply`, or held when it gives none, until the test releases it.

#include "core/model/values/JSONValue.h"
#include "testing/net/FakeWebSocket.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace tf::testing {

class ScriptedChannel {
public:
    explicit ScriptedChannel(FakeWebSocketConnector& connector)
    {
        connector.onConnect = [this](FakeWebSocketConnection& socket) {
            socket.onSend = [this](FakeWebSocketConnection& s, const QString& text) { answer(s, text); };
        };
    }

    std::function<std::optional<JSONValue>(const JSONValue& request)> reply;
    // The payloads of "request" pushes: method, path and params.
    std::vector<JSONValue> requests;

    std::size_t held() const { return held_.size(); }
    void releaseOldest(const JSONValue& answered)
    {
        const Held h = held_.front();
        held_.pop_front();
        h.socket->deliverFrame(JSONValue::array({h.frame[0], h.frame[1], h.frame[2], "phx_reply", answered}));
    }
    // Forgets the held requests (their callers have given up on them).
    void forgetHeld() { held_.clear(); }

    // A refusal as the server's channel gives it.
    static JSONValue refusal(int status, const JSONValue& body)
    {
        return FakeChannelServer::error(JSONValue::object({{"status", status}, {"body", body}}));
    }

private:
    struct Held {
        FakeWebSocketConnection* socket;
        JSONValue::Array frame;
    };

    void answer(FakeWebSocketConnection& socket, const QString& text)
    {
        const JSONValue frame = JSONValue::parse(text.toUtf8());
        const JSONValue::Array& f = *frame.arrayValue();
        std::optional<JSONValue> answered = FakeChannelServer::ok();
        if (*f[3].stringValue() == QStringLiteral("request")) {
            requests.push_back(f[4]);
            answered = reply ? reply(f[4]) : std::nullopt;
            if (!answered) {
                held_.push_back({&socket, f});
                return;
            }
        }
        socket.deliverFrame(JSONValue::array({f[0], f[1], f[2], "phx_reply", *answered}));
    }

    std::deque<Held> held_;
};

} // namespace tf::testing
