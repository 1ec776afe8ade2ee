#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

namespace tf::sql {
class Handle;
}

namespace tf::server {

// When each device was last used, kept in memory: a request that only
// reads must not commit. The uses are written together once a minute (and
// at shutdown), so a device's row changes at most once a minute and a
// crash loses no more than that minute of last-use times.
class DeviceUse {
public:
    static constexpr qint64 writeEveryMs = 60 * 1000;

    void note(const QString& deviceId, const QDateTime& now);
    // The later of the stored time and an unwritten use.
    QDateTime lastUsed(const QString& deviceId, const QDateTime& stored) const;
    bool hasUnwritten() const { return !unwritten_.isEmpty(); }
    // Writes every unwritten use in the caller's transaction.
    void write(sql::Handle& h);

private:
    QHash<QString, QDateTime> unwritten_;
};

} // namespace tf::server
