/*
 * Runs the device sign-in from token to decision. start() makes a token, posts it with the agent
 * and device names, and turns the reply into a Request; wait() posts that same token again and
 * again until an answer other than waiting arrives or the Request's expiry passes. Between the
 * two, instructions() and opensBrowser() serve the caller that has to send a person to the page.
 * Network and time are reached through Seams, so a scripted server and clock can drive both
 * coroutines.
 */
#include "core/agents/AgentSignIn.h"

#include "core/net/ApiError.h"
#include "core/net/SignInRequest.h"
#include "platform/random/SecureRandom.h"

#include <QRegularExpression>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tf::AgentSignIn {

namespace {

using namespace std::chrono_literals;

constexpr auto pause = 2s;

QUrl appended(const QUrl& base, const QString& path)
{
    return SignInRequest::address(base, path);
}

bool isCode(const QString& text)
{
    // Anchoring makes the whole text count, so "xABCD-EFGH" fails although it contains a good
    // code.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Z]{4}-[A-Z]{4}")));
    return pattern.match(text).hasMatch();
}

// Whole seconds, or none for a number that is not finite or outside int64
// (read like a missing one: the reply is malformed).
std::optional<std::int64_t> wholeSeconds(const JSONValue& value)
{
    const std::optional<double> number = value.numberValue();
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    // Cuts toward zero, so 600.9 gives 600. The bound below stays a little inside the int64 range,
    // because casting a double outside that range is undefined behaviour.
    const double cut = std::trunc(*number);
    if (cut < -9.2e18 || cut > 9.2e18)
        return std::nullopt;
    return static_cast<std::int64_t>(cut);
}

bool isSet(const std::map<QString, QString>& environment, const char* name)
{
    // A variable that is present but empty counts as not set.
    const auto it = environment.find(QString::fromLatin1(name));
    return it != environment.end() && !it->second.isEmpty();
}

} // namespace

QUrl Request::url() const
{
    return appended(server, QStringLiteral("connect/") + code);
}

QUrl Request::page() const
{
    return appended(server, QStringLiteral("connect"));
}

QString rawValue(Answer answer)
{
    switch (answer) {
    case Answer::allowed:
        return QStringLiteral("allowed");
    case Answer::denied:
        return QStringLiteral("denied");
    case Answer::expired:
        return QStringLiteral("expired");
    case Answer::waiting:
        break;
    }
    return QStringLiteral("waiting");
}

std::optional<Answer> answerFromRawValue(const QString& raw)
{
    // Compares against rawValue() so that the words are spelled in one place. The match is exact:
    // "Allowed" gives none.
    for (Answer a : {Answer::allowed, Answer::denied, Answer::expired, Answer::waiting}) {
        if (rawValue(a) == raw)
            return a;
    }
    return std::nullopt;
}

Seams systemSeams()
{
    return Seams{&postJSON, &Clock::system()};
}

QString newToken()
{
    std::array<std::uint8_t, 32> bytes{};
    SecureRandom::fill(bytes);
    // 32 bytes encode to 44 Base64 characters, the last a padding sign; leaving it out gives 43.
    const QByteArray raw(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QCoro::Task<Request> start(QUrl baseURL, QString agent, QString device, QDateTime now, Seams seams)
{
    // Built outside the co_await: GCC 12 fails on QStringLiteral inside its operand.
    const QString path = QStringLiteral("api/sign_in/agent");
    std::map<QString, QString> body{
        {QStringLiteral("token"), newToken()}, {QStringLiteral("agent"), agent}, {QStringLiteral("device"), device}};
    // Read back from the body, since the Request must carry the very token that was posted;
    // another newToken() call would give a different one.
    const QString token = body[QStringLiteral("token")];
    const JSONValue reply = co_await seams.post(baseURL, path, body);
    const std::optional<QString> code = reply[QStringLiteral("code")].value_or(JSONValue()).stringValue();
    const std::optional<std::int64_t> seconds = wholeSeconds(reply[QStringLiteral("expires_in")].value_or(JSONValue()));
    if (!code || !isCode(*code) || !seconds)
        throw ApiError(500, reply);
    Request request;
    request.token = token;
    request.code = *code;
    // The lifetime counts from the caller's `now`, not from the moment the reply arrives.
    request.expires = now.addSecs(*seconds);
    request.server = baseURL;
    co_return request;
}

QCoro::Task<Answer> wait(Request request, Seams seams)
{
    Clock& clock = *seams.clock;
    const QString path = QStringLiteral("api/sign_in/agent/wait");
    const std::map<QString, QString> body{{QStringLiteral("token"), request.token}};
    // Expiry is looked at between requests, not during one: an "allowed" that arrives late is
    // still returned.
    while (clock.now() < request.expires) {
        bool failed = false;
        try {
            const JSONValue reply = co_await seams.post(request.server, path, body);
            const std::optional<QString> status = reply[QStringLiteral("status")].value_or(JSONValue()).stringValue();
            const std::optional<Answer> answer = status ? answerFromRawValue(*status) : std::nullopt;
            // A waiting answer, an unknown word and a missing status all go straight round the
            // loop without a pause.
            if (answer && *answer != Answer::waiting)
                co_return *answer;
        } catch (const ApiError& error) {
            if (error.status() < 500)
                throw;
            failed = true;
        } catch (const TfError&) {
            failed = true;
        }
        // C++ does not allow co_await inside a catch handler, so the handlers set a flag and the
        // pause happens here.
        if (failed)
            co_await clock.sleep(pause);
    }
    co_return Answer::expired;
}

bool opensBrowser(bool noBrowser, const std::map<QString, QString>& environment, bool onLinux)
{
    // Asked before the platform, so a remote shell keeps the browser closed on every system,
    // display or not.
    if (noBrowser || isSet(environment, "SSH_CONNECTION") || isSet(environment, "SSH_TTY"))
        return false;
    if (!onLinux)
        return true;
    return isSet(environment, "DISPLAY") || isSet(environment, "WAYLAND_DISPLAY");
}

QString instructions(const Request& request, bool opened, const QDateTime& now)
{
    QString text = opened ? QStringLiteral("Opening this page in your browser. Allow the sign-in there")
                          : QStringLiteral("To allow this sign-in, open this page on any device");
    text += QStringLiteral(":\n\n  ") + request.url().toString(QUrl::FullyEncoded);
    text += QStringLiteral("\n\nCheck that it shows this code: ") + request.code + QStringLiteral("\n");
    if (!opened)
        text += QStringLiteral("(Or go to ") + request.page().toString(QUrl::FullyEncoded) + QStringLiteral(" and type the code.)\n");
    const double seconds = static_cast<double>(now.msecsTo(request.expires)) / 1000.0;
    // Rounds to the nearest minute with a floor of one: 150 s is 2.5 and shows 3, while 20 s or a
    // time already past shows 1.
    const long long minutes = std::max(1LL, std::llround(seconds / 60.0));
    text += QStringLiteral("\nWaiting for you to allow it (%1 minutes)...").arg(minutes);
    return text;
}

} // namespace tf::AgentSignIn
