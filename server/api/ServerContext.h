#pragma once

#include "server/auth/DeviceUse.h"
#include "server/options/ServerOptions.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace tf {
class Clock;
}
namespace tf::sql {
class Database;
}

namespace tf::server {

class AccessCache;
class ListTaskCounts;
class Outbox;
class ServerLog;

// What handlers reach besides their request: settings, time, storage,
// mail, the log, and the sockets of a device.
struct ServerContext {
    ServerOptions options;
    Clock& clock;
    sql::Database& db;
    const ServerLog& log;
    Outbox& outbox;
    // Closes every socket of a revoked device.
    std::function<void(const QString& deviceId)> closeDevice;
    // Whether a socket listens for a user's live messages; none: all are
    // written out.
    std::function<bool(const QString& userId)> listensFor;
    // Keys the hashes of mailed codes (ServerKey).
    QByteArray codeKey;
    // Last uses of devices not written yet.
    DeviceUse deviceUse = {};
    // Access facts kept across requests on `db`'s connection (none: read
    // anew by each request).
    AccessCache* access = nullptr;
    // To-dos per list kept across requests on `db`'s connection (none:
    // counted by each request).
    ListTaskCounts* taskCounts = nullptr;
};

} // namespace tf::server
