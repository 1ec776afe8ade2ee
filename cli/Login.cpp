/*
 * Signs a person or an agent in by device code and out again, and reports the outcome as an exit
 * code and a sentence on standard error. login() runs signIn(), which gets a code, waits for the
 * decision, asks the server whom the token acts as, and only then saves a profile. A failed
 * identity check or save revokes the new token before the error goes on. logout() works the other
 * way round: it removes the profile once the server has ended the session, or when the stored
 * token can't be read.
 */
#include "cli/Login.h"

#include "cli/CliError.h"
#include "cli/CliHome.h"
#include "cli/Console.h"
#include "cli/Profile.h"
#include "core/agents/AgentSignIn.h"
#include "core/net/ApiError.h"
#include "core/net/SignInRequest.h"
#include "core/net/UserFacingError.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSysInfo>

namespace tf::cli {

namespace {

struct Who {
    QString id;
    QString name;
    QString kind;
};

std::map<QString, QString> environment()
{
    std::map<QString, QString> out;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& key : env.keys())
        out.emplace(key, env.value(key));
    return out;
}

// The desktop's opener, given the address as one argument: no shell ever
// reads it.
bool openInBrowser(const QUrl& url)
{
    QProcess opener;
    opener.setProgram(QStringLiteral("xdg-open"));
    opener.setArguments({url.toString(QUrl::FullyEncoded)});
    opener.setStandardOutputFile(QProcess::nullDevice());
    opener.setStandardErrorFile(QProcess::nullDevice());
    return opener.startDetached();
}

// The user a GET /user reply names; ApiError 500 when it names none.
Who readWho(const JSONValue& body)
{
    // A missing object, or a field that is absent or no string, reads as empty text instead of
    // failing here.
    const JSONValue user = body[QStringLiteral("object")].value_or(JSONValue());
    auto text = [&](const char* key) {
        return user[QString::fromLatin1(key)].value_or(JSONValue()).stringValue().value_or(QString());
    };
    Who who;
    who.id = text("id");
    who.name = text("name");
    // Every kind but agent counts as a person, a missing one included.
    who.kind = text("kind") == QLatin1String("agent") ? QStringLiteral("agent") : QStringLiteral("person");
    // Without an id there is nothing to file the profile under, so such a reply counts as a server
    // failure although its status was 2xx.
    if (who.id.isEmpty())
        throw ApiError(500, JSONValue());
    return who;
}

QCoro::Task<Who> whoIs(QUrl server, QString token)
{
    const QString method = QStringLiteral("GET");
    const QString path = QStringLiteral("api/v1/user");
    // Every argument a local: GCC 12 mishandles temporaries in a co_await's operand.
    const std::optional<JSONValue> noBody;
    const SignInRequest::Reply reply = co_await SignInRequest::send(server, method, path, noBody, token);
    if (reply.status < 200 || reply.status > 299)
        throw ApiError(reply.status, reply.body);
    const Who who = readWho(reply.body);
    co_return who;
}

// Ends the token's session; a failure is reported, never thrown.
QCoro::Task<bool> revoke(QUrl server, QString token)
{
    const QString method = QStringLiteral("DELETE");
    const QString path = QStringLiteral("api/session");
    const std::optional<JSONValue> noBody;
    try {
        const SignInRequest::Reply reply = co_await SignInRequest::send(server, method, path, noBody, token);
        // 401 counts as revoked: the server already refuses the token, so nothing is left to end.
        co_return (reply.status >= 200 && reply.status <= 299) || reply.status == 401;
    } catch (const std::exception& error) {
        Console::err(QStringLiteral("Could not revoke the sign-in: ") + UserFacingError::words(error));
    }
    co_return false;
}

// Only an allowed sign-in has no sentence, since signIn() goes on from there; expired and waiting
// share the one at the end.
QString answerSentence(AgentSignIn::Answer answer)
{
    switch (answer) {
    case AgentSignIn::Answer::denied:
        return QStringLiteral("The sign-in was denied. Nothing was kept.");
    case AgentSignIn::Answer::expired:
    case AgentSignIn::Answer::waiting:
        break;
    case AgentSignIn::Answer::allowed:
        return QString();
    }
    return QStringLiteral("The code expired before it was allowed. Run tf login again for a new one.");
}

// A CliError already is the whole sentence; the words of other errors are put after a lead-in.
QString failureSentence(const std::exception& error)
{
    if (dynamic_cast<const CliError*>(&error))
        return QString::fromUtf8(error.what());
    return QStringLiteral("The sign-in failed: ") + UserFacingError::words(error) + QStringLiteral(" Nothing was kept.");
}

QCoro::Task<int> signIn(CommandLine line)
{
    const QUrl server = CliHome::server(line.value(QStringLiteral("--server")));
    const std::optional<QString> agent = line.value(QStringLiteral("--agent"));
    // Every argument a local: GCC 12 mishandles temporaries in a co_await's operand.
    const QString agentText = agent.value_or(QStringLiteral("tf"));
    const QString host = QSysInfo::machineHostName();
    const QString device = host.isEmpty() ? QStringLiteral("tf") : host;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const AgentSignIn::Request request = co_await AgentSignIn::start(server, agentText, device, now);
    bool opened = AgentSignIn::opensBrowser(line.has(QStringLiteral("--no-browser")), environment(), true);
    // opened turns false when xdg-open can't be started, so the instructions then suit a person
    // who has to open the page without help.
    if (opened)
        opened = openInBrowser(request.url());
    Console::err(AgentSignIn::instructions(request, opened, QDateTime::currentDateTimeUtc()));

    const AgentSignIn::Answer answer = co_await AgentSignIn::wait(request);
    if (answer != AgentSignIn::Answer::allowed) {
        Console::err(answerSentence(answer));
        co_return 1;
    }
    // Whatever fails from here on undoes the allowed sign-in: nothing is
    // kept, so no live token may be left behind.
    Who who;
    // C++ allows no co_await inside a catch block, so the error is carried out in failure, the
    // token is revoked, and the error is thrown on.
    std::exception_ptr failure;
    try {
        const Who fetched = co_await whoIs(server, request.token);
        who = fetched;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await revoke(server, request.token);
        std::rethrow_exception(failure);
    }
    // Only a run with --agent checks the identity; without it, whichever user the person allowed
    // is accepted.
    if (agent && who.id != *agent) {
        co_await revoke(server, request.token);
        Console::err(QStringLiteral("The sign-in was allowed as %1, not as the agent %2, so it was undone. "
                                    "Run tf login again and allow it as that agent.")
                         .arg(who.name.isEmpty() ? who.id : who.name, *agent));
        co_return 1;
    }
    const QString home = CliHome::path();
    // A sign-in again replaces the profile's token: the old one is revoked,
    // so that no live token is left behind without a profile.
    QString replaced;
    // The old token has to be read before save(), which replaces it for the same user.
    for (const Profile& existing : Profile::onServer(home, server)) {
        if (existing.userID == who.id) {
            try {
                // An old credential that can't be read leaves replaced empty, and the sign-in goes
                // on without revoking it.
                replaced = existing.token();
            } catch (const CliError&) {
            }
        }
    }
    try {
        Profile::save(home, server, who.id, who.name, who.kind, request.token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await revoke(server, request.token);
        std::rethrow_exception(failure);
    }
    // Runs after the save, so a failed save leaves the old token unrevoked. The result is not
    // looked at: revoke() reports an error itself, and the new sign-in stands either way.
    if (!replaced.isEmpty() && replaced != request.token)
        co_await revoke(server, replaced);
    Console::err(QStringLiteral("Signed in as %1 on %2.").arg(who.name.isEmpty() ? who.id : who.name, server.toString()));
    co_return 0;
}

} // namespace

// UsageError is caught first because it is a std::exception too: a wrong command line gives 2, a
// refused or failed sign-in 1.
QCoro::Task<int> Login::login(CommandLine line)
{
    try {
        co_return co_await signIn(std::move(line));
    } catch (const UsageError& error) {
        Console::err(QString::fromUtf8(error.what()));
        co_return 2;
    } catch (const std::exception& error) {
        Console::err(failureSentence(error));
    }
    co_return 1;
}

QCoro::Task<int> Login::logout(CommandLine line)
{
    try {
        const QUrl server = CliHome::server(line.value(QStringLiteral("--server")));
        const std::optional<Profile> profile = Profile::pick(CliHome::path(), server, line.value(QStringLiteral("--agent")));
        if (!profile) {
            Console::err(QStringLiteral("Not signed in on %1.").arg(server.toString()));
            co_return 0;
        }
        QString token;
        try {
            token = profile->token();
        } catch (const CliError&) {
            // With no readable token there is nothing to send to the server; the local profile is
            // dropped and that counts as signed out.
            profile->remove();
            co_return 0;
        }
        // Removing the profile after a failed revocation would throw away the token that a second
        // try needs.
        if (!co_await revoke(server, token)) {
            Console::err(QStringLiteral("The sign-in is kept so that it can still be revoked: run tf logout again."));
            co_return 1;
        }
        profile->remove();
        Console::err(QStringLiteral("Signed out of %1.").arg(server.toString()));
        co_return 0;
    } catch (const UsageError& error) {
        Console::err(QString::fromUtf8(error.what()));
        co_return 2;
    } catch (const std::exception& error) {
        Console::err(failureSentence(error));
    }
    co_return 1;
}

} // namespace tf::cli
