/*
 * Keeps sign-ins that wait for a decision, one row each, found by a token or by a short code.
 * start adds the row and returns its code, byCode finds it while it waits, decide settles it, and
 * byToken tells how it stands. Token and code are stored only as hashes, so start's return value
 * is the one chance to get the plain code. Times are milliseconds since the epoch, taken from the
 * caller's `now`.
 */
#include "server/auth/AgentSignIns.h"

#include "core/model/values/UUIDv7.h"
#include "platform/sql/Handle.h"
#include "server/auth/Secrets.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace tf::server::AgentSignIns {

namespace {

// fromRow reads these columns by name, so the two must change together.
const QString columns = QStringLiteral("id, agent_text, device_text, status, expires_at");

SignIn fromRow(const sql::Row& row, const QDateTime& now)
{
    SignIn s{row.text(QStringLiteral("id")), row.text(QStringLiteral("agent_text")), row.text(QStringLiteral("device_text")),
        row.text(QStringLiteral("status")), row.integer(QStringLiteral("expires_at"))};
    // Expiry is worked out on reading and not written back: a waiting row counts as expired from
    // the very millisecond of expires_at. A row already decided keeps its status.
    if (s.status == QLatin1String("waiting") && now.toMSecsSinceEpoch() >= s.expiresAtMs)
        s.status = QStringLiteral("expired");
    return s;
}

QString newCode()
{
    QString code;
    // Index 4 of the nine characters is the dash, which gives the shape isCode accepts, such as
    // "ABCD-EFGH". Eight letters drawn from 26 make about 209 billion codes.
    for (int i = 0; i < 9; ++i)
        code += i == 4 ? QLatin1Char('-') : QChar(u'A' + static_cast<char16_t>(QRandomGenerator::system()->bounded(26)));
    return code;
}

} // namespace

void createTables(sql::Handle& h)
{
    h.executeScript(QStringLiteral(
        "CREATE TABLE agent_signins (id TEXT PRIMARY KEY NOT NULL, token_hash TEXT NOT NULL UNIQUE,"
        " code_hash TEXT NOT NULL, agent_text TEXT NOT NULL, device_text TEXT NOT NULL,"
        " status TEXT NOT NULL DEFAULT 'waiting', created_at INTEGER NOT NULL, expires_at INTEGER NOT NULL);"
        "CREATE INDEX agent_signins_code ON agent_signins (code_hash);"));
}

bool isToken(const QString& token)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    return shape.match(token).hasMatch();
}

bool isCode(const QString& code)
{
    // Lowercase letters or a missing dash do not match, so typed input has to be brought into this
    // form beforehand.
    static const QRegularExpression shape(QStringLiteral("^[A-Z]{4}-[A-Z]{4}$"));
    return shape.match(code).hasMatch();
}

std::optional<QString> start(sql::Handle& h, const QString& token, const QString& agentText, const QString& deviceText,
    const QDateTime& now)
{
    const qint64 at = now.toMSecsSinceEpoch();
    // Ended sign-ins keep their token's row until they run out, so a wait
    // still hears how it ended.
    h.execute(QStringLiteral("DELETE FROM agent_signins WHERE expires_at <= ?"), {static_cast<long long>(at)});
    // Rows that ran out are gone by now, so a hit means the token belongs to a sign-in still
    // within its time, decided or not.
    if (h.queryOne(QStringLiteral("SELECT id FROM agent_signins WHERE token_hash = ?"), {Secrets::hash(token.toUtf8())}))
        return std::nullopt;
    QString code;
    // The table has an index on code_hash but no unique rule, so this loop is what keeps codes
    // distinct. It compares with decided rows too, as long as they remain.
    do {
        code = newCode();
    } while (h.queryOne(QStringLiteral("SELECT id FROM agent_signins WHERE code_hash = ?"), {Secrets::hash(code.toUtf8())}));
    // status is not listed, so the row starts with the column's default, 'waiting'.
    h.execute(QStringLiteral("INSERT INTO agent_signins (id, token_hash, code_hash, agent_text, device_text, created_at, expires_at)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {UUIDv7::generate(now), Secrets::hash(token.toUtf8()), Secrets::hash(code.toUtf8()), agentText, deviceText,
            static_cast<long long>(at), static_cast<long long>(at + lifetimeMs)});
    return code;
}

std::optional<SignIn> byToken(sql::Handle& h, const QString& token, const QDateTime& now)
{
    auto row = h.queryOne(QStringLiteral("SELECT %1 FROM agent_signins WHERE token_hash = ?").arg(columns),
        {Secrets::hash(token.toUtf8())});
    return row ? std::optional<SignIn>(fromRow(*row, now)) : std::nullopt;
}

std::optional<SignIn> byCode(sql::Handle& h, const QString& code, const QDateTime& now)
{
    auto row = h.queryOne(QStringLiteral("SELECT %1 FROM agent_signins WHERE code_hash = ? AND status = 'waiting'").arg(columns),
        {Secrets::hash(code.toUtf8())});
    if (!row)
        return std::nullopt;
    // The query sees only the stored status, which stays 'waiting' after the time has run out.
    // fromRow turns such a row into "expired", and the check below then drops it.
    SignIn s = fromRow(*row, now);
    return s.status == QLatin1String("waiting") ? std::optional<SignIn>(s) : std::nullopt;
}

void decide(sql::Handle& h, const QString& id, const QString& status)
{
    // The condition on status makes the first decision final: a second call changes no row and
    // reports nothing.
    h.execute(QStringLiteral("UPDATE agent_signins SET status = ? WHERE id = ? AND status = 'waiting'"), {status, id});
}

QString tokenHash(sql::Handle& h, const QString& id)
{
    auto row = h.queryOne(QStringLiteral("SELECT token_hash FROM agent_signins WHERE id = ?"), {id});
    // An id without a row, perhaps because start has cleared it away, gives a null string.
    return row ? row->text(QStringLiteral("token_hash")) : QString();
}

} // namespace tf::server::AgentSignIns
