#pragma once

#include "server/socket/Channel.h"

#include <QString>

#include <map>
#include <set>

namespace tf::sql {
class Database;
}

namespace tf::server {

class SocketHub;
struct RecordKind;

// "page:<id>" and "note:<id>": live co-editing of one page or note. Joined
// with accepted read access to its list; "changes" from a writer are relayed
// unchanged to every other joined socket that still reads the list. The
// bytes are never parsed nor stored: the record itself changes only by
// pushes.
class DocumentChannel : public Channel {
public:
    DocumentChannel(QString prefix, const RecordKind& kind, SocketHub& hub, sql::Database& db);

    QString prefix() const override { return prefix_; }
    Outcome join(ChannelSocket& socket, const QString& topic, const QString& id, const JSONValue& payload) override;
    void joined(ChannelSocket& socket, const QString& topic) override;
    Outcome handle(ChannelSocket& socket, const QString& topic, const QString& event, const JSONValue& payload) override;
    void left(ChannelSocket& socket, const QString& topic) override;

    // After a committed change: closes the joins of those who no longer
    // read the record's list, and every join of a record that is gone.
    void closeLost();

    // Base64 text of "changes" data, at most.
    static constexpr qsizetype maxDataChars = 4 * 1024 * 1024;

private:
    // The list of the record, empty when the record is gone.
    QString listOf(const QString& topic) const;

    QString prefix_;
    const RecordKind& kind_;
    SocketHub& hub_;
    sql::Database& db_;
    std::map<QString, std::set<ChannelSocket*>> topics_;
};

} // namespace tf::server
