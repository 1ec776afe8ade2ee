#pragma once

#include <QByteArray>
#include <QString>

namespace tf::server {

// Tokens, codes and their hashes. Only hashes are stored.
namespace Secrets {

// 32 random bytes as base64url without padding (43 characters).
QString newToken();
// Six random decimal digits.
QString newCode();
// Lowercase hex SHA-256 of the parts joined by NUL.
QString hash(const QByteArray& secret);
// Lowercase hex HMAC-SHA-256 under `key` of the parts joined by NUL: for
// short secrets (six-digit codes) that an unkeyed hash would give away.
QString keyedHash(const QByteArray& key, const QString& a, const QString& b, const QString& c);

} // namespace Secrets

} // namespace tf::server
