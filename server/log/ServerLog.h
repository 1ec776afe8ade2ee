#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace tf::server {

// The server's one log. Lines never hold tokens, codes, capabilities or
// bodies: request targets go through Redact first.
class ServerLog {
public:
    using Sink = std::function<void(const QString&)>;

    // Writes to standard error unless given another sink (tests capture it).
    explicit ServerLog(Sink sink = {});

    void info(const QString& line) const;
    void warning(const QString& line) const;
    // One line per request: method, redacted target, status. `secrets`
    // (the caller's token) never appear, wherever they were sent; control
    // characters are escaped, so a path cannot start a line of its own.
    void request(const QString& method, const QString& pathAndQuery, int status,
        const QList<QByteArray>& secrets = {}) const;

private:
    Sink sink_;
};

} // namespace tf::server
