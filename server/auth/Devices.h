#pragma once

#include "server/request/Caller.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace tf::sql {
class Handle;
}

namespace tf::server {

class DeviceUse;

// Signed-in devices: one per sign-in, each with a session token that is
// stored only as its SHA-256.
namespace Devices {

// The devices and the push devices of each.
void createTables(sql::Handle& h);

struct Issued {
    QString deviceId;
    QString token;
};

Issued signIn(sql::Handle& h, const QString& userId, const QString& name, const QDateTime& now);
// A token unused this long stops working (its device is revoked).
inline constexpr qint64 maxIdleMs = 90LL * 24 * 60 * 60 * 1000;

// The caller a live session or connection token acts as, noting the use in `use` (nothing is
// written); nullopt for an unknown, revoked or long unused token.
std::optional<Caller> authenticate(sql::Handle& h, DeviceUse& use, const QByteArray& token, const QDateTime& now);
// Revokes a device's token and forgets its push devices.
void revoke(sql::Handle& h, const QString& deviceId);
// Every device of the account; returns their ids (to close their sockets).
QStringList revokeAll(sql::Handle& h, const QString& userId);

} // namespace Devices

} // namespace tf::server
