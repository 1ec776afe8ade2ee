/*
 * Writes bytes straight to the two file descriptors and turns Qt's log messages into redacted
 * error lines.
 */
#include "cli/Console.h"

#include "core/net/Redaction.h"

#include <QtGlobal>

#include <unistd.h>

#include <cerrno>

namespace tf::cli {

namespace {

void writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        // A signal that lands before anything is written is no failure: the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        // Any other failure drops the rest of the bytes, and the caller is not told.
        if (n <= 0)
            return;
        done += n;
    }
}

} // namespace

void Console::out(const QByteArray& bytes)
{
    writeAll(STDOUT_FILENO, bytes);
}

void Console::err(const QString& line)
{
    writeAll(STDERR_FILENO, Redaction::redactTokens(line).toUtf8() + '\n');
}

void Console::routeQtMessages()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) { err(message); });
}

} // namespace tf::cli
