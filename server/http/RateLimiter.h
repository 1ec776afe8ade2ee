#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

namespace tf::server {

// Requests per minute per user, counted in whole-minute windows.
class RateLimiter {
public:
    // 0 turns the limit off.
    explicit RateLimiter(int perMinute) : perMinute_(perMinute) {}

    // Counts one request; returns the seconds to wait when over the limit.
    std::optional<int> take(const QString& userId, const QDateTime& now);

private:
    struct Window {
        qint64 minute = -1;
        int count = 0;
    };
    int perMinute_;
    QHash<QString, Window> windows_;
};

} // namespace tf::server
