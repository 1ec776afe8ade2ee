#include "platform/process/SystemLog.h"

#include <QCoreApplication>

#include <syslog.h>

namespace tf {

void SystemLog::write(const QString& line)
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
    syslog(LOG_NOTICE, "%s", line.toUtf8().constData());
}

} // namespace tf
