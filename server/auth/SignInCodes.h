#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tf::sql {
class Handle;
}

namespace tf::server {

// Mailed six-digit codes: hashed under the server's key, valid 15 minutes, single use, dead after
// five wrong tries; a new code replaces the old one.
namespace SignInCodes {

// The codes and the requests for them, counted against the hourly limit.
void createTables(sql::Handle& h);

enum class Check { Ok, Wrong, Expired };

inline constexpr int maxPerHour = 5;
inline constexpr int maxWrongTries = 5;
inline constexpr qint64 lifetimeMs = 15 * 60 * 1000;

// Throws ApiFailure 429 "rate_limited" after `maxPerHour` codes for the
// address within an hour.
QString issue(sql::Handle& h, const QByteArray& key, const QString& purpose, const QString& email, const QDateTime& now);
Check check(sql::Handle& h, const QByteArray& key, const QString& purpose, const QString& email, const QString& code,
    const QDateTime& now);

} // namespace SignInCodes

} // namespace tf::server
