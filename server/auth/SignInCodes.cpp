/*
 * Issues and checks one-time codes over two tables: codes holds at most one row per purpose and
 * address, code_requests one row per code issued. issue() passes the hourly limit, logs the
 * request, stores a keyed hash and hands the plain code back to its caller. check() recomputes the
 * hash and deletes the row once it matches or is found dead, so the same code tried again gets
 * Expired.
 */
#include "server/auth/SignInCodes.h"

#include "platform/sql/Handle.h"
#include "server/auth/Secrets.h"
#include "server/request/ApiFailure.h"

namespace tf::server::SignInCodes {

namespace {

constexpr qint64 hourMs = 60 * 60 * 1000;

// Rows an hour old or more go first, for every address, so the count and the minimum below cover
// just the last hour. The count ignores the purpose.
void refuseWhenTooMany(sql::Handle& h, const QString& email, qint64 nowMs)
{
    h.execute(QStringLiteral("DELETE FROM code_requests WHERE at <= ?"), {static_cast<long long>(nowMs - hourMs)});
    auto oldest = h.queryOne(QStringLiteral("SELECT COUNT(*) AS n, MIN(at) AS first FROM code_requests WHERE email = ?"), {email});
    if (oldest && oldest->integer(QStringLiteral("n")) >= maxPerHour) {
        // The wait ends when the oldest request turns an hour old. With that one 50 minutes back,
        // 600000 ms remain and retry_after is 600; a rest of 1 ms rounds up to 1, never down to 0.
        const qint64 waitMs = oldest->integer(QStringLiteral("first")) + hourMs - nowMs;
        JSONValue::Object body{
            {QStringLiteral("error"), QStringLiteral("rate_limited")},
            {QStringLiteral("message"), QStringLiteral("Too many codes for that address. Try again later")},
            {QStringLiteral("retry_after"), JSONValue(static_cast<long long>((waitMs + 999) / 1000))},
        };
        throw ApiFailure(429, JSONValue(std::move(body)));
    }
}

} // namespace

void createTables(sql::Handle& h)
{
    h.executeScript(QStringLiteral(
        // Mailed codes, hashed, with expiry and wrong tries.
        "CREATE TABLE codes (purpose TEXT NOT NULL, email TEXT NOT NULL, code_hash TEXT NOT NULL,"
        " expires_at INTEGER NOT NULL, attempts INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (purpose, email));"
        "CREATE TABLE code_requests (email TEXT NOT NULL, at INTEGER NOT NULL);"
        "CREATE INDEX code_requests_email ON code_requests (email, at);"));
}

QString issue(sql::Handle& h, const QByteArray& key, const QString& purpose, const QString& email, const QDateTime& now)
{
    const qint64 nowMs = now.toMSecsSinceEpoch();
    refuseWhenTooMany(h, email, nowMs);
    const QString code = Secrets::newCode();
    // Logged after the limit check, so a refused request doesn't lengthen the wait.
    h.execute(QStringLiteral("INSERT INTO code_requests (email, at) VALUES (?, ?)"), {email, static_cast<long long>(nowMs)});
    h.execute(QStringLiteral("INSERT OR REPLACE INTO codes (purpose, email, code_hash, expires_at, attempts) VALUES (?, ?, ?, ?, 0)"),
        {purpose, email, Secrets::keyedHash(key, purpose, email, code), static_cast<long long>(nowMs + lifetimeMs)});
    return code;
}

Check check(sql::Handle& h, const QByteArray& key, const QString& purpose, const QString& email, const QString& code,
    const QDateTime& now)
{
    auto row = h.queryOne(QStringLiteral("SELECT code_hash, expires_at, attempts FROM codes WHERE purpose = ? AND email = ?"),
        {purpose, email});
    if (!row)
        return Check::Expired;
    // The expiry moment itself already counts as expired. After five wrong tries even the right
    // code gets Expired.
    const bool dead = row->integer(QStringLiteral("expires_at")) <= now.toMSecsSinceEpoch()
        || row->integer(QStringLiteral("attempts")) >= maxWrongTries;
    if (dead) {
        h.execute(QStringLiteral("DELETE FROM codes WHERE purpose = ? AND email = ?"), {purpose, email});
        return Check::Expired;
    }
    if (row->text(QStringLiteral("code_hash")) != Secrets::keyedHash(key, purpose, email, code)) {
        h.execute(QStringLiteral("UPDATE codes SET attempts = attempts + 1 WHERE purpose = ? AND email = ?"), {purpose, email});
        return Check::Wrong;
    }
    h.execute(QStringLiteral("DELETE FROM codes WHERE purpose = ? AND email = ?"), {purpose, email});
    return Check::Ok;
}

} // namespace tf::server::SignInCodes
