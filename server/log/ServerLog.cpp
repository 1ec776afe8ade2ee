#include "server/log/ServerLog.h"

#include "server/log/Redact.h"

#include <cstdio>

namespace tf::server {

ServerLog::ServerLog(Sink sink) : sink_(std::move(sink))
{
    if (!sink_) {
        sink_ = [](const QString& line) {
            std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
            std::fflush(stderr);
        };
    }
}

void ServerLog::info(const QString& line) const
{
    sink_(line);
}

void ServerLog::warning(const QString& line) const
{
    sink_(QStringLiteral("warning: ") + line);
}

void ServerLog::request(const QString& method, const QString& pathAndQuery, int status) const
{
    sink_(QStringLiteral("%1 %2 %3").arg(method, Redact::target(pathAndQuery)).arg(status));
}

} // namespace tf::server
