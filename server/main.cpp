/*
 * Starts the server and runs it until a stop signal ends the event loop. Process-wide settings
 * come first, then the application object, the options and the server. Exit code 0 follows the
 * help text, 2 a TfError; otherwise the event loop's own code is returned.
 */
#include "platform/clock/Clock.h"
#include "platform/process/SmallBlocks.h"
#include "platform/process/StopSignals.h"
#include "platform/sql/PageCaches.h"
#include "server/TfServer.h"
#include "server/log/ServerLog.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // Both calls come before the application object and the server exist, so the settings are in
    // place for whatever those set up.
    tf::sql::takePagesOneAtATime();
    tf::freeSmallBlocksAtOnce();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tf-server"));
    const tf::server::ServerLog log;
    try {
        // Ctrl-C and kill stop through the event loop, so the database closes.
        tf::StopSignals stop;
        QObject::connect(&stop, &tf::StopSignals::stopRequested, &app, &QCoreApplication::quit);
        QStringList arguments = QCoreApplication::arguments();
        // The first argument is the program's own name, which is no option.
        arguments.removeFirst();
        tf::server::ServerOptions options = tf::server::ServerOptions::parse(arguments);
        if (options.help) {
            std::printf("%s", tf::server::ServerOptions::usage().toUtf8().constData());
            return 0;
        }
        tf::server::TfServer server(std::move(options), tf::Clock::system(), log);
        server.start();
        std::printf("tf-server listening on %s\n", server.baseUrl().toUtf8().constData());
        // Output to a pipe or file is buffered, so without the flush a process waiting for this
        // address might not see it while the server runs.
        std::fflush(stdout);
        // Once exec returns, server is destroyed before stop and app, in reverse order of
        // declaration.
        return QCoreApplication::exec();
    } catch (const tf::TfError& e) {
        std::fprintf(stderr, "tf-server: %s\n", e.what());
        return 2;
    }
}
