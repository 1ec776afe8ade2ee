#pragma once

#include "server/socket/Channel.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <map>

namespace tf::sql {
class Database;
}

namespace tf::server {

class SocketHub;

// "list:<id>": presence of the people looking at a list. Joined with
// accepted read access; every joined socket gets "presence" after each join
// and whenever the people change.
class ListChannel : public Channel {
public:
    ListChannel(SocketHub& hub, sql::Database& db) : hub_(hub), db_(db) {}

    QString prefix() const override { return QStringLiteral("list:"); }
    Outcome join(ChannelSocket& socket, const QString& topic, const QString& id, const JSONValue& payload) override;
    void joined(ChannelSocket& socket, const QString& topic) override;
    Outcome handle(ChannelSocket& socket, const QString& topic, const QString& event, const JSONValue& payload) override;
    void left(ChannelSocket& socket, const QString& topic) override;

private:
    struct Presence {
        QString userId;
        QString open; // empty when none
        std::uint64_t openedAt = 0;
        bool idle = false;
    };
    using Sockets = std::map<const ChannelSocket*, Presence>;

    JSONValue people(const Sockets& sockets) const;
    // Sends "presence" to every socket of the topic when the people
    // changed since the last one sent (or always, after a join).
    void announce(const QString& topic, bool always);

    SocketHub& hub_;
    sql::Database& db_;
    QHash<QString, Sockets> topics_;
    QHash<QString, QByteArray> lastSent_;
    std::uint64_t sequence_ = 0;
};

} // namespace tf::server
