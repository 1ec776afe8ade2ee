#include "extensions/browser/CaptureLog.h"

#include <syslog.h>

namespace tf::browser {

SystemCaptureLog::SystemCaptureLog()
{
    openlog("tallyforge-browser-host", LOG_PID | LOG_PERROR, LOG_USER);
}

SystemCaptureLog::~SystemCaptureLog()
{
    closelog();
}

void SystemCaptureLog::info(const QString& line)
{
    syslog(LOG_INFO, "%s", line.toUtf8().constData());
}

void SystemCaptureLog::error(const QString& line)
{
    syslog(LOG_ERR, "%s", line.toUtf8().constData());
}

} // namespace tf::browser
