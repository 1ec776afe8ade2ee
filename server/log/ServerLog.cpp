/*
 * Builds log lines and hands each to a single sink, which is standard error unless the caller
 * gives another. Redaction and escaping happen in request alone; info and warning pass their text
 * on as given, so their callers must keep secrets out of it.
 */
#include "server/log/ServerLog.h"

#include "server/log/Redact.h"

#include <cstdio>

namespace tf::server {

namespace {

QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\u%1").arg(static_cast<uint>(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace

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

// Redaction comes before escaping, so secrets are compared with the target as it was sent.
void ServerLog::request(const QString& method, const QString& pathAndQuery, int status,
    const QList<QByteArray>& secrets) const
{
    // Joined, not formatted: "%2F" in a path is no placeholder.
    sink_(escaped(method) + QLatin1Char(' ') + escaped(Redact::target(pathAndQuery, secrets)) + QLatin1Char(' ')
        + QString::number(status));
}

} // namespace tf::server
