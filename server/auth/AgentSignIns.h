#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tf::sql {
class Handle;
}

namespace tf::server {

// Device sign-ins of agent programs: a program registers a token it made
// with its agent and device texts and gets a short code; a person allows
// it (as themselves or one of their agents) or denies it on the connect
// page. Token and code are stored only as hashes.
namespace AgentSignIns {

void createTables(sql::Handle& h);

inline constexpr qint64 lifetimeMs = 10 * 60 * 1000;

struct SignIn {
    QString id;
    QString agentText;
    QString deviceText;
    QString status; // "waiting", "allowed", "denied"; "expired" once past its time
    qint64 expiresAtMs = 0;
};

// 43 base64url characters, as the program makes it.
bool isToken(const QString& token);
// Four capital letters, a hyphen, four capital letters.
bool isCode(const QString& code);

// Registers the token; returns the code, unique among live sign-ins, or
// nullopt when the token is registered already.
std::optional<QString> start(sql::Handle& h, const QString& token, const QString& agentText, const QString& deviceText,
    const QDateTime& now);
std::optional<SignIn> byToken(sql::Handle& h, const QString& token, const QDateTime& now);
// A live (waiting, unexpired) sign-in by its code.
std::optional<SignIn> byCode(sql::Handle& h, const QString& code, const QDateTime& now);
// The token of a waiting sign-in becomes a connection's: the caller makes
// the connection with `token` in the same transaction.
void decide(sql::Handle& h, const QString& id, const QString& status);
QString tokenHash(sql::Handle& h, const QString& id);

} // namespace AgentSignIns

} // namespace tf::server
