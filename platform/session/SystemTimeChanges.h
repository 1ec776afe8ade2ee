#pragma once

#include "platform/session/TimeChanges.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>

#include <cstdint>
#include <functional>

class QFileSystemWatcher;
class QSocketNotifier;

namespace tf {

class Clock;

// Where the system's time zone is read and what may change it.
struct ZoneSource {
    // Files whose change may mean a new zone (and their folders, since they
    // are replaced rather than written).
    QStringList files = {QStringLiteral("/etc/localtime"), QStringLiteral("/etc/timezone")};
    // The zone id now; none reads the system's anew.
    std::function<QByteArray()> id;
};

// Day, clock and zone changes of this machine. The day is awaited on the
// clock until the next local midnight; a set wall clock wakes a timerfd
// armed to be cancelled on set; a zone change shows as a change of the
// zone files, confirmed by the zone id read again.
class SystemTimeChanges final : public TimeChanges {
    Q_OBJECT

public:
    explicit SystemTimeChanges(Clock& clock, ZoneSource zone = ZoneSource(), QObject* parent = nullptr);
    ~SystemTimeChanges() override;

    static QByteArray systemZoneID();

private:
    void watchDay();
    void armClockWatch();
    void clockWasSet();
    void zoneFilesChanged();

    Clock& clock_;
    ZoneSource zone_;
    QByteArray zoneID_;
    QDate day_;
    std::uint64_t dayWatch_ = 0;
    int timerFd_ = -1;
    QSocketNotifier* clockNotifier_ = nullptr;
    QFileSystemWatcher* zoneWatcher_ = nullptr;
};

} // namespace tf
