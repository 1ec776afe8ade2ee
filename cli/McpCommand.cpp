/*
 * Runs the server for one process: input lines and stop signals go to McpServer, which gets its
 * tool answers from McpCalls and writes its replies through Console::out. The event loop turns
 * until McpServer reports that it has finished, and the session is started before the loop and
 * stopped after it. A missing profile or a session that fails with CliError doesn't end the
 * process; McpCalls then gets a null session.
 */
#include "cli/McpCommand.h"

#include "cli/AccountSession.h"
#include "cli/CliError.h"
#include "cli/CliHome.h"
#include "cli/Console.h"
#include "cli/McpCalls.h"
#include "cli/McpInput.h"
#include "cli/McpServer.h"
#include "platform/async/Blocking.h"
#include "platform/process/StopSignals.h"

#include <QEventLoop>

namespace tf::cli {

int McpCommand::run(const CommandLine& line)
{
    const QUrl server = CliHome::server(line.value(QStringLiteral("--server")));
    const std::optional<Profile> profile = Profile::pick(CliHome::path(), server, line.value(QStringLiteral("--agent")));
    std::unique_ptr<AccountSession> session;
    if (profile) {
        try {
            session = std::make_unique<AccountSession>(*profile);
        } catch (const CliError& error) {
            Console::err(QString::fromUtf8(error.what()));
        }
    }
    if (!session)
        Console::err(QStringLiteral("Not signed in on %1: every tool call will say so. Run tf login.").arg(server.toString()));
    else if (!session->ownsEngine())
        Console::err(QStringLiteral("Another tf process is syncing this sign-in: answering from the local copy it keeps."));

    // McpCalls holds a plain pointer, so session is declared earlier and thus destroyed later.
    McpCalls calls(session.get());
    McpServer mcp(calls, [](const QByteArray& bytes) { Console::out(bytes); });
    McpInput input;
    StopSignals stops;
    QEventLoop loop;
    QObject::connect(&input, &McpInput::line, &mcp, &McpServer::handleLine);
    QObject::connect(&input, &McpInput::overlong, &mcp, &McpServer::handleOverlong);
    QObject::connect(&input, &McpInput::finished, &mcp, &McpServer::endOfInput);
    QObject::connect(&stops, &StopSignals::stopRequested, &mcp, &McpServer::endOfInput);
    QObject::connect(&mcp, &McpServer::finished, &loop, &QEventLoop::quit);
    if (session)
        blockOn(session->start());
    loop.exec();
    if (session)
        blockOn(session->stop());
    return 0;
}

} // namespace tf::cli
