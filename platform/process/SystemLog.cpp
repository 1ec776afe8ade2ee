/*
 * Sends lines to syslog under the lower-cased application name, which is fixed, and the log
 * opened, by the first write; a name set later has no effect.
 */
#include "platform/process/SystemLog.h"

#include <QCoreApplication>

#include <syslog.h>

namespace tf {

void SystemLog::write(const QString& line)
{
    write(line, Level::notice);
}

void SystemLog::write(const QString& line, Level level)
{
    static const QByteArray name = [] {
        const QString program = QCoreApplication::applicationName();
        return (program.isEmpty() ? QStringLiteral("tallyforge") : program.toLower()).toUtf8();
    }();
    // The name stays alive for the process: openlog keeps the pointer.
    static const bool opened = [] {
        openlog(name.constData(), LOG_PID, LOG_USER);
        return true;
    }();
    (void)opened;
    const int priority = level == Level::info ? LOG_INFO : level == Level::error ? LOG_ERR : LOG_NOTICE;
    // Passed as an argument, not as the format, so percent signs in the line stay text.
    syslog(priority, "%s", line.toUtf8().constData());
}

} // namespace tf
