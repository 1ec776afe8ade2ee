#pragma once

#include "server/socket/Channel.h"

namespace tf::server {

class ApiService;
struct ServerContext;

// "user:<id>": joined only with a token of that user. Carries "request"
// (the /api/v1 handlers), "in_use" and the push device events.
class UserChannel : public Channel {
public:
    UserChannel(ApiService& api, ServerContext& context) : api_(api), context_(context) {}

    QString prefix() const override { return QStringLiteral("user:"); }
    Outcome join(ChannelSocket& socket, const QString& topic, const QString& id, const JSONValue& payload) override;
    Outcome handle(ChannelSocket& socket, const QString& topic, const QString& event, const JSONValue& payload) override;

private:
    Outcome request(ChannelSocket& socket, const JSONValue& payload);
    Outcome inUse(ChannelSocket& socket, const JSONValue& payload);
    Outcome pushDevice(ChannelSocket& socket, const JSONValue& payload);
    Outcome pushDeviceRemove(ChannelSocket& socket);

    ApiService& api_;
    ServerContext& context_;
};

} // namespace tf::server
