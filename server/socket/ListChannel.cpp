/*
 * Keeps who is present on each list topic and pushes that to its sockets. State is held per socket
 * but published per user: people() merges a user's sockets into one entry, and announce() sends
 * the result. Joining always announces, while events and departures do so only when the merged
 * text changed. joined() must come before handle(), which refuses a socket it does not find.
 */
#include "server/socket/ListChannel.h"

#include "platform/sql/Database.h"
#include "server/model/Access.h"
#include "server/socket/ChannelSocket.h"
#include "server/socket/SocketHub.h"

namespace tf::server {

Channel::Outcome ListChannel::join(ChannelSocket& socket, const QString&, const QString& id, const JSONValue&)
{
    const QString userId = socket.caller()->userId;
    const bool allowed = db_.read([&](sql::Handle& h) {
        AccessData data(h);
        return Access::readsList(data, id, userId);
    });
    if (!allowed)
        return refuse(QStringLiteral("unauthorized"));
    return Outcome{};
}

void ListChannel::joined(ChannelSocket& socket, const QString& topic)
{
    Sockets& sockets = topics_[topic];
    // A socket already listed keeps its open to-do and idle state.
    if (!sockets.count(&socket))
        sockets.emplace(&socket, Presence{socket.caller()->userId, {}, 0, false});
    // Forced, because a user's second socket may leave the text unchanged, yet the newcomer has
    // not seen it.
    announce(topic, true);
}

Channel::Outcome ListChannel::handle(ChannelSocket& socket, const QString& topic, const QString& event, const JSONValue& payload)
{
    auto it = topics_[topic].find(&socket);
    if (it == topics_[topic].end())
        return refuse(QStringLiteral("not_joined"));
    Presence& presence = it->second;
    if (event == QLatin1String("open")) {
        const JSONValue* task = payload.find(QStringLiteral("task_id"));
        // The key is required: null means that nothing is open, a string names the to-do, and
        // other types are refused.
        if (!task || (!task->isNull() && !task->stringValue()))
            return refuse(QStringLiteral("invalid"));
        presence.open = task->stringValue().value_or(QString());
        // One counter for all topics, so a later "open" has the higher number whichever socket
        // sent it.
        presence.openedAt = ++sequence_;
    } else if (event == QLatin1String("idle")) {
        const JSONValue* idle = payload.find(QStringLiteral("idle"));
        if (!idle || !idle->boolValue())
            return refuse(QStringLiteral("invalid"));
        presence.idle = *idle->boolValue();
    } else {
        return refuse(QStringLiteral("unknown_event"));
    }
    return Outcome{true, JSONValue::Object{}, [this, topic] { announce(topic, false); }};
}

void ListChannel::left(ChannelSocket& socket, const QString& topic)
{
    auto it = topics_.find(topic);
    if (it == topics_.end())
        return;
    it->erase(&socket);
    if (it->empty()) {
        // Nobody is left to tell, and the last text sent is forgotten with the topic.
        topics_.erase(it);
        lastSent_.remove(topic);
        return;
    }
    announce(topic, false);
}

JSONValue ListChannel::people(const Sockets& sockets) const
{
    struct Person {
        QString open;
        std::uint64_t openedAt = 0;
        bool allIdle = true;
    };
    // Ordered by user id, so the same state serializes to the same text and announce() can compare
    // it.
    std::map<QString, Person> byUser;
    for (const auto& [socket, presence] : sockets) {
        Person& person = byUser[presence.userId];
        // The latest "open" wins: with A opened at 3 on one socket and B at 5 on another, B is
        // shown. A null at 6 then shows nothing open, not A again.
        if (presence.openedAt >= person.openedAt) {
            person.open = presence.open;
            person.openedAt = presence.openedAt;
        }
        // One active socket is enough to make the user active.
        person.allIdle = person.allIdle && presence.idle;
    }
    JSONValue::Array out;
    for (const auto& [userId, person] : byUser) {
        JSONValue::Object entry{{QStringLiteral("user_id"), userId}, {QStringLiteral("idle"), person.allIdle}};
        if (!person.open.isEmpty())
            entry.emplace(QStringLiteral("open"), person.open);
        out.emplace_back(std::move(entry));
    }
    return JSONValue::object({{QStringLiteral("people"), JSONValue(std::move(out))}});
}

void ListChannel::announce(const QString& topic, bool always)
{
    const JSONValue payload = people(topics_.value(topic));
    const QByteArray text = payload.serialize();
    if (!always && lastSent_.value(topic) == text)
        return;
    lastSent_.insert(topic, text);
    hub_.pushToTopic(topic, QStringLiteral("presence"), payload);
}

} // namespace tf::server
