// tf: an agent program's way into a person's lists (see README.md).

#include "cli/CliError.h"
#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/Login.h"
#include "cli/McpCommand.h"
#include "cli/WatchCommand.h"
#include "platform/async/Blocking.h"
#include "platform/process/StopSignals.h"

#include <QCoreApplication>

#include <unistd.h>

namespace {

using tf::cli::CommandLine;

// A command added here needs its own branch in `main`: what is neither mcp nor watch goes to
// `signInCommand`, which runs logout for whatever isn't login. The map is built on the first call
// and lives until the program ends, so callers may keep the reference.
const std::map<QString, CommandLine::Accepted>& commands()
{
    const QString server = QStringLiteral("--server");
    const QString agent = QStringLiteral("--agent");
    static const std::map<QString, CommandLine::Accepted> all = {
        {QStringLiteral("login"), {{server, agent}, {}, {QStringLiteral("--no-browser")}}},
        {QStringLiteral("logout"), {{server, agent}, {}, {}}},
        {QStringLiteral("mcp"), {{server, agent}, {}, {}}},
        {QStringLiteral("watch"),
            {{server, agent, QStringLiteral("--not-by")},
                {QStringLiteral("--list"), QStringLiteral("--kind"), QStringLiteral("--by"), QStringLiteral("--to")}, {}}},
    };
    return all;
}

// A sign-in cut off by the person: nothing was stored yet, so the process
// may end at once.
int signInCommand(const CommandLine& line)
{
    // Lives until the function returns, so the handler stays connected while `blockOn` waits.
    tf::StopSignals stops;
    QObject::connect(&stops, &tf::StopSignals::stopRequested, [] {
        tf::cli::Console::err(QStringLiteral("Interrupted. Nothing was kept."));
        ::_exit(1);
    });
    if (line.command == QLatin1String("login"))
        return tf::blockOn(tf::cli::Login::login(line));
    return tf::blockOn(tf::cli::Login::logout(line));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Set before a command runs, since Qt's settings and standard paths are derived from these two
    // names.
    QCoreApplication::setOrganizationName(QStringLiteral("Tallyforge"));
    QCoreApplication::setApplicationName(QStringLiteral("tf"));
    tf::cli::Console::routeQtMessages();
    QStringList arguments = QCoreApplication::arguments();
    // The first entry is the program's own name, not an argument to parse.
    arguments.removeFirst();
    try {
        // Parsed inside the try, so that a usage error ends in the handler below.
        const CommandLine line = CommandLine::parse(arguments, commands());
        if (line.command == QLatin1String("mcp"))
            return tf::cli::McpCommand::run(line);
        if (line.command == QLatin1String("watch"))
            return tf::cli::WatchCommand::run(line);
        return signInCommand(line);
    } catch (const tf::cli::UsageError& error) {
        tf::cli::Console::err(QString::fromUtf8(error.what()));
        // The exit code lets a caller tell a wrong command line (2) from a command that failed
        // (1).
        return 2;
    } catch (const std::exception& error) {
        tf::cli::Console::err(QString::fromUtf8(error.what()));
        return 1;
    }
}
