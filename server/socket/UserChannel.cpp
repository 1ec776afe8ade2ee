/*
 * Answers the events of a user's own topic. SocketHub asks join first and passes events to handle
 * only while the socket is joined, so every handler here can count on a caller. Requests go on to
 * ApiService, and the messages they produce are handed back as a follow-up that the hub runs after
 * the reply. The push device events write to the database under the device of the caller.
 */
#include "server/socket/UserChannel.h"

#include "platform/sql/Database.h"
#include "server/api/ApiService.h"
#include "server/socket/ChannelSocket.h"

namespace tf::server {

namespace {

// A missing key and a value that is not a string both give the empty string, so the callers check
// only for that.
QString textOf(const JSONValue& payload, const QString& key)
{
    const JSONValue* v = payload.find(key);
    return v ? v->stringValue().value_or(QString()) : QString();
}

// Shaped like the refusal of a request that reached the API, with status and body, so the client
// needs one way of reading both.
Channel::Outcome badRequest(const QString& message)
{
    return Channel::Outcome{false,
        JSONValue::object({
            {QStringLiteral("status"), JSONValue(400)},
            {QStringLiteral("body"),
                JSONValue::object({{QStringLiteral("error"), QStringLiteral("bad_request")},
                    {QStringLiteral("message"), message}})},
        })};
}

// Compared exactly: "get" in lower case is no method here, and neither is "PATCH".
bool isMethod(const QString& method)
{
    return method == QLatin1String("GET") || method == QLatin1String("POST") || method == QLatin1String("PUT")
        || method == QLatin1String("DELETE");
}

} // namespace

Channel::Outcome UserChannel::join(ChannelSocket& socket, const QString&, const QString& id, const JSONValue&)
{
    // The caller is there because handleJoin in SocketHub asks a channel only for sockets that
    // have one.
    if (socket.caller()->userId != id)
        return refuse(QStringLiteral("unauthorized"));
    // The reply tells the client whether this server has push turned on.
    return Outcome{true, JSONValue::object({{QStringLiteral("push"), context_.options.push}})};
}

Channel::Outcome UserChannel::handle(ChannelSocket& socket, const QString&, const QString& event, const JSONValue& payload)
{
    if (event == QLatin1String("request"))
        return request(socket, payload);
    if (event == QLatin1String("in_use"))
        return inUse(socket, payload);
    if (event == QLatin1String("push_device"))
        return pushDevice(socket, payload);
    if (event == QLatin1String("push_device_remove"))
        return pushDeviceRemove(socket);
    return refuse(QStringLiteral("unknown_event"));
}

Channel::Outcome UserChannel::request(ChannelSocket& socket, const JSONValue& payload)
{
    const QString method = textOf(payload, QStringLiteral("method"));
    const QString path = textOf(payload, QStringLiteral("path"));
    if (!isMethod(method) || !path.startsWith(QLatin1Char('/')))
        return badRequest(QStringLiteral("A request needs a method and a path"));
    const JSONValue* params = payload.find(QStringLiteral("params"));
    // Missing params are passed on as a default JSONValue.
    ApiService::Outcome outcome = api_.handleSocketRequest(*socket.caller(), method, path, params ? *params : JSONValue());
    // Shared, so that the follow-up can be copied without copying the messages. It holds the
    // service's address and not this channel's.
    auto messages = std::make_shared<ApiService::Messages>(std::move(outcome.messages));
    auto deliver = [api = &api_, messages] { api->deliver(*messages); };
    // Only 200 is answered as ok. Any other status, such as 404, becomes a refusal that carries
    // the status and the body. The messages are delivered either way.
    if (outcome.status == 200)
        return Outcome{true, std::move(outcome.body), deliver};
    return Outcome{false,
        JSONValue::object({{QStringLiteral("status"), JSONValue(outcome.status)}, {QStringLiteral("body"), outcome.body}}),
        deliver};
}

Channel::Outcome UserChannel::inUse(ChannelSocket& socket, const JSONValue& payload)
{
    const QString state = textOf(payload, QStringLiteral("state"));
    if (state != QLatin1String("active") && state != QLatin1String("present") && state != QLatin1String("away"))
        return refuse(QStringLiteral("invalid"));
    // Kept on the socket, so two sockets of one user can be in different states.
    socket.inUse = state;
    return Outcome{};
}

Channel::Outcome UserChannel::pushDevice(ChannelSocket& socket, const JSONValue& payload)
{
    // With push off the answer is still ok, but says so, and the payload is neither checked nor
    // stored.
    if (!context_.options.push)
        return Outcome{true, JSONValue::object({{QStringLiteral("push"), false}})};
    const QString token = textOf(payload, QStringLiteral("token"));
    const QString platform = textOf(payload, QStringLiteral("platform"));
    const QString environment = textOf(payload, QStringLiteral("environment"));
    const QString bundleId = textOf(payload, QStringLiteral("bundle_id"));
    const bool validEnvironment = environment == QLatin1String("sandbox") || environment == QLatin1String("production");
    // The bundle id may be empty, the other three may not. A token of 512 characters passes and
    // one of 513 is refused.
    if (token.isEmpty() || token.size() > 512 || platform.isEmpty() || !validEnvironment || bundleId.size() > 255)
        return refuse(QStringLiteral("invalid"));
    // Taken from the caller and not from the payload, so a socket can register no device but its
    // own.
    const QString deviceId = socket.caller()->deviceId;
    context_.db.write([&](sql::Handle& h) {
        h.execute(QStringLiteral("INSERT OR REPLACE INTO push_devices (device_id, token, platform, environment, bundle_id) "
                                 "VALUES (?, ?, ?, ?, ?)"),
            {deviceId, token, platform, environment, bundleId});
    });
    return Outcome{true, JSONValue::object({{QStringLiteral("push"), true}})};
}

// Works with push off as well, and a device that has no row is no error.
Channel::Outcome UserChannel::pushDeviceRemove(ChannelSocket& socket)
{
    const QString deviceId = socket.caller()->deviceId;
    context_.db.write([&](sql::Handle& h) {
        h.execute(QStringLiteral("DELETE FROM push_devices WHERE device_id = ?"), {deviceId});
    });
    return Outcome{};
}

} // namespace tf::server
