/*
 * Sends each line to the system log at its level and to standard error under the program's name,
 * flushed at once so that the copy isn't left in a buffer.
 */
#include "extensions/browser/CaptureLog.h"

#include "platform/process/SystemLog.h"

#include <cstdio>

namespace tf::browser {
namespace {

void both(const QString& line, SystemLog::Level level)
{
    SystemLog::write(line, level);
    std::fprintf(stderr, "tallyforge-browser-host: %s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

} // namespace

void SystemCaptureLog::info(const QString& line)
{
    both(line, SystemLog::Level::info);
}

void SystemCaptureLog::error(const QString& line)
{
    both(line, SystemLog::Level::error);
}

} // namespace tf::browser
