#pragma once

#include "platform/error/TfError.h"

#include <QByteArray>
#include <QString>

namespace tf::server {

class ServerKeyError : public TfError {
public:
    using TfError::TfError;
};

// The server's own random secret in "<data>/server.key" (owner-only). It
// keys the hashes of short codes, so a copy of the database alone does not
// give them away.
namespace ServerKey {

inline constexpr int keyBytes = 32;

// Reads the key, making it on the first start. Throws ServerKeyError when
// it cannot be read, made or is damaged.
QByteArray loadOrCreate(const QString& dataDir);

} // namespace ServerKey

} // namespace tf::server
