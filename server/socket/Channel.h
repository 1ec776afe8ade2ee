#pragma once

#include "core/model/values/JSONValue.h"

#include <QString>

#include <functional>

namespace tf::server {

class ChannelSocket;

// One kind of channel topic ("user:", "list:", …): who may join it and what
// its events do. The hub owns the joins; a channel only decides.
class Channel {
public:
    struct Outcome {
        bool ok = true;
        JSONValue response = JSONValue::Object{};
        // Runs once the reply went out (live messages follow their reply).
        std::function<void()> after = {};
    };

    virtual ~Channel() = default;

    // Topics "<prefix><id>" belong to this channel.
    virtual QString prefix() const = 0;

    // Decides a phx_join of "<prefix><id>" by a signed-in socket. A refusal
    // carries its {"reason": …} response.
    virtual Outcome join(ChannelSocket& socket, const QString& topic, const QString& id, const JSONValue& payload) = 0;
    // After the join reply went out (presence is sent from here).
    virtual void joined(ChannelSocket&, const QString& /*topic*/) {}
    // An event on a topic this socket has joined.
    virtual Outcome handle(ChannelSocket& socket, const QString& topic, const QString& event, const JSONValue& payload) = 0;
    // The join ended: phx_leave, a refused re-join, a close or a dropped socket.
    virtual void left(ChannelSocket&, const QString& /*topic*/) {}

    static Outcome refuse(const QString& reason)
    {
        return Outcome{false, JSONValue::object({{QStringLiteral("reason"), reason}})};
    }
};

} // namespace tf::server
