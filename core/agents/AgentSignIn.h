#pragma once

#include "core/model/values/JSONValue.h"
#include "platform/clock/Clock.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <optional>

namespace tf {

// An agent program's device sign-in: it registers a token of its own with
// the server and gets a short code; a person allows (or denies) that code
// on the server's connect page while the program waits. Nothing is stored:
// the token lives only in the Request, and what the program does with it
// once allowed is its own affair. Both requests are unauthenticated POSTs.
namespace AgentSignIn {

struct Request {
    // 43 address-safe Base64 characters; never shown to the person.
    QString token;
    // Four capital letters, a hyphen, four capital letters.
    QString code;
    QDateTime expires;
    QUrl server;

    // The page that shows and allows this very code.
    QUrl url() const;
    // The page where the code is typed by hand.
    QUrl page() const;
};

enum class Answer { allowed, denied, expired, waiting };

QString rawValue(Answer answer);
std::optional<Answer> answerFromRawValue(const QString& raw);

// How the requests go out and how time passes; tests give their own.
struct Seams {
    // A POST of the strings as a JSON object below the base address: the
    // reply's JSON, ApiError for a status outside 2xx (postJSON's shape).
    std::function<QCoro::Task<JSONValue>(QUrl baseURL, QString path, std::map<QString, QString> body)> post;
    // The wait's "now" and its pause between failed requests.
    Clock* clock = &Clock::system();
};
Seams systemSeams();

// 32 secure random bytes, Base64 made address-safe, without padding.
QString newToken();

// Registers a new token. A reply without a well-formed code or a numeric
// "expires_in" is ApiError 500 carrying the whole reply.
QCoro::Task<Request> start(QUrl baseURL, QString agent, QString device, QDateTime now, Seams seams = systemSeams());

// Asks until the person decides or the code runs out; never `waiting`.
// Server failures (500 and up) and lost connections are retried every
// 2 s; a refusal below 500 ends the sign-in with that ApiError.
QCoro::Task<Answer> wait(Request request, Seams seams = systemSeams());

// Whether to open the connect page in a browser here: not when asked not
// to or over a remote shell, and on Linux only with a display.
bool opensBrowser(bool noBrowser, const std::map<QString, QString>& environment, bool onLinux);

// What the person is told: the page, the code to check, the minutes left
// (counted from `now`).
QString instructions(const Request& request, bool opened, const QDateTime& now);

} // namespace AgentSignIn
} // namespace tf
