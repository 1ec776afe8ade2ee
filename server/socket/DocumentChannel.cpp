/*
 * Relays edits of a document between the sockets that have it open, without storing them. Access
 * is read from the database at the join, at each event and in closeLost(), since roles and lists
 * can change while a topic stays open. The relay itself goes through the hub; topics_ only records
 * who is joined, so that closeLost() knows which readers to check. joined() and left() keep that
 * record, and left() must run before a socket goes away because the set holds plain pointers.
 */
#include "server/socket/DocumentChannel.h"

#include "core/model/values/StrictBase64.h"
#include "platform/sql/Database.h"
#include "server/model/Access.h"
#include "server/socket/ChannelSocket.h"
#include "server/socket/SocketHub.h"
#include "server/store/RecordStore.h"

#include <utility>
#include <vector>

namespace tf::server {

namespace {

const QString kChanges = QStringLiteral("changes");

// Missing, non-string, overlong or badly encoded data all fail alike. The length is tested first,
// so an overlong text is never decoded.
bool validData(const JSONValue& payload)
{
    const JSONValue* data = payload.find(QStringLiteral("data"));
    const auto text = data ? data->stringValue() : std::nullopt;
    if (!text || text->size() > DocumentChannel::maxDataChars)
        return false;
    return StrictBase64::decode(*text).has_value();
}

} // namespace

DocumentChannel::DocumentChannel(QString prefix, const RecordKind& kind, SocketHub& hub, sql::Database& db)
    : prefix_(std::move(prefix)), kind_(kind), hub_(hub), db_(db)
{
}

QString DocumentChannel::listOf(const QString& topic) const
{
    const QString id = topic.mid(prefix_.size());
    return db_.read([&](sql::Handle& h) {
        auto row = RecordStore(h).fetch(kind_, id);
        return row ? row->text(QStringLiteral("list_id")) : QString();
    });
}

Channel::Outcome DocumentChannel::join(ChannelSocket& socket, const QString& topic, const QString&, const JSONValue&)
{
    const QString listId = listOf(topic);
    // A record that is gone has no list and is refused like one the caller may not read, so the
    // reply does not tell them apart.
    const bool allowed = !listId.isEmpty() && db_.read([&](sql::Handle& h) {
        AccessData data(h);
        return Access::readsList(data, listId, socket.caller()->userId);
    });
    if (!allowed)
        return refuse(QStringLiteral("unauthorized"));
    return Outcome{};
}

void DocumentChannel::joined(ChannelSocket& socket, const QString& topic)
{
    // A set, so a repeated join lists the socket once.
    topics_[topic].insert(&socket);
}

void DocumentChannel::left(ChannelSocket& socket, const QString& topic)
{
    auto it = topics_.find(topic);
    if (it == topics_.end())
        return;
    it->second.erase(&socket);
    // Empty topics are removed, which keeps the early return in closeLost() effective.
    if (it->second.empty())
        topics_.erase(it);
}

Channel::Outcome DocumentChannel::handle(ChannelSocket& socket, const QString& topic, const QString& event,
    const JSONValue& payload)
{
    if (event != kChanges)
        return refuse(QStringLiteral("unknown_event"));
    const Caller& caller = *socket.caller();
    const QString listId = listOf(topic);
    // The role is read at every event: one lowered after the join counts.
    const auto readers = db_.read([&](sql::Handle& h) {
        AccessData data(h);
        // The token's scope and the user's role must both allow writing; either alone is not
        // enough.
        const bool writes = !listId.isEmpty() && caller.hasScope(QStringLiteral("tf:write"))
            && Access::can(data, caller.userId, listId, Role::Action::WriteTasks);
        return writes ? std::optional<UserSet>(Access::readersOfList(data, listId)) : std::nullopt;
    });
    // Rights are judged before the data, so a caller without them gets "forbidden" even for
    // malformed data.
    if (!readers)
        return refuse(QStringLiteral("forbidden"));
    if (!validData(payload))
        return refuse(QStringLiteral("invalid"));
    hub_.pushToTopicIf(topic, kChanges, payload, [&socket, &readers](const ChannelSocket& other) {
        return &other != &socket && other.caller() && readers->count(other.caller()->userId);
    });
    return Outcome{};
}

void DocumentChannel::closeLost()
{
    // Most changes come while no document is open: no read for them.
    if (topics_.empty())
        return;
    // Collected first and closed after the loop, because ending a join leads to left(), which
    // erases from the topics_ being walked.
    std::vector<std::pair<QString, QString>> lost; // user, topic
    db_.read([&](sql::Handle& h) {
        AccessData data(h);
        RecordStore store(h);
        for (const auto& [topic, sockets] : topics_) {
            auto row = store.fetch(kind_, topic.mid(prefix_.size()));
            // No row gives an empty reader set, so everyone joined to it is listed as lost.
            const UserSet readers = row ? Access::readersOfList(data, row->text(QStringLiteral("list_id"))) : UserSet{};
            for (const ChannelSocket* socket : sockets) {
                const QString& user = socket->caller()->userId;
                if (!readers.count(user))
                    lost.emplace_back(user, topic);
            }
        }
    });
    for (const auto& [user, topic] : lost)
        hub_.closeTopicFor(user, topic);
}

} // namespace tf::server
