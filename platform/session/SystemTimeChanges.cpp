/*
 * Turns three things into signals: a timerfd that the kernel cancels when the clock is set, a file
 * watcher on the zone files, and a coroutine that sleeps until local midnight. A set clock or a
 * new zone is signalled first and then restarts the day wait, because either can move the next
 * midnight. dayWatch_ numbers the waits, and raising it retires the one before.
 */
#include "platform/session/SystemTimeChanges.h"

#include "platform/clock/Clock.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimeZone>

#include <sys/timerfd.h>
#include <unistd.h>

#include <ctime>
#include <limits>

namespace tf {

namespace {

QDate localDay(const QDateTime& instant)
{
    return instant.toTimeZone(QTimeZone::systemTimeZone()).date();
}

// Time until the next local midnight, at least a second.
Clock::Duration untilNextDay(const QDateTime& now)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime local = now.toTimeZone(zone);
    const QDateTime midnight(local.date().addDays(1), QTime(0, 0), zone);
    // At 23:59:30 this is 30000 ms. At 23:59:59.900 the 100 ms left are raised to 1000, so waking
    // slightly early cannot make the day loop spin.
    return std::max(Clock::Duration(1000), Clock::Duration(now.msecsTo(midnight)));
}

} // namespace

QByteArray SystemTimeChanges::systemZoneID()
{
    // glibc keeps the zone it read first; read it again.
    tzset();
    return QTimeZone::systemTimeZoneId();
}

SystemTimeChanges::SystemTimeChanges(Clock& clock, ZoneSource zone, QObject* parent)
    : TimeChanges(parent), clock_(clock), zone_(std::move(zone))
{
    if (!zone_.id)
        zone_.id = &SystemTimeChanges::systemZoneID;
    zoneID_ = zone_.id();
    zoneWatcher_ = new QFileSystemWatcher(this);
    for (const QString& file : zone_.files) {
        // A path that does not exist cannot be watched; its folder is watched in any case and
        // tells when the file appears.
        if (QFileInfo::exists(file))
            zoneWatcher_->addPath(file);
        zoneWatcher_->addPath(QFileInfo(file).absolutePath());
    }
    connect(zoneWatcher_, &QFileSystemWatcher::fileChanged, this, &SystemTimeChanges::zoneFilesChanged);
    connect(zoneWatcher_, &QFileSystemWatcher::directoryChanged, this, &SystemTimeChanges::zoneFilesChanged);
    armClockWatch();
    watchDay();
}

SystemTimeChanges::~SystemTimeChanges()
{
    // Retires the wait that is still asleep, so it ends without a signal when it wakes.
    ++dayWatch_;
    if (timerFd_ >= 0)
        ::close(timerFd_);
}

// A timer far in the future that the kernel cancels when the wall clock is set.
void SystemTimeChanges::armClockWatch()
{
    // The descriptor and its notifier are made once; later calls only arm the timer again. If
    // creation fails, day and zone are still watched.
    if (timerFd_ < 0) {
        timerFd_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (timerFd_ < 0)
            return;
        clockNotifier_ = new QSocketNotifier(timerFd_, QSocketNotifier::Read, this);
        connect(clockNotifier_, &QSocketNotifier::activated, this, &SystemTimeChanges::clockWasSet);
    }
    itimerspec spec{};
    spec.it_value.tv_sec = std::numeric_limits<time_t>::max() / 2;
    // Cancelling on set works only for an absolute timer on CLOCK_REALTIME, hence both flags and
    // the clock chosen above.
    timerfd_settime(timerFd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr);
}

void SystemTimeChanges::clockWasSet()
{
    std::uint64_t expirations = 0;
    // After a set clock this read fails with ECANCELED, which is expected. It is done to clear the
    // descriptor's readiness, or the notifier would fire again at once.
    [[maybe_unused]] const ssize_t read = ::read(timerFd_, &expirations, sizeof expirations);
    // Armed before the signal goes out, so the watch is already in place while the slots run.
    armClockWatch();
    emit clockChanged();
    watchDay();
}

void SystemTimeChanges::zoneFilesChanged()
{
    for (const QString& file : zone_.files) {
        // The watcher drops a file that is removed or replaced, so it is added again once it
        // exists.
        if (QFileInfo::exists(file) && !zoneWatcher_->files().contains(file))
            zoneWatcher_->addPath(file);
    }
    const QByteArray id = zone_.id();
    // The folders also report changes to unrelated files, so only a different id counts.
    if (id == zoneID_)
        return;
    zoneID_ = id;
    emit zoneChanged();
    watchDay();
}

// Starts a new wait for the next local midnight; an older wait ends unheard.
void SystemTimeChanges::watchDay()
{
    const std::uint64_t watch = ++dayWatch_;
    // Taken over without dayChanged: when a set clock or a new zone moves the date, only
    // clockChanged or zoneChanged is heard.
    day_ = localDay(clock_.now());
    // The lambda captures nothing on purpose. Its parameters are copied into the coroutine frame,
    // while captures would die with the temporary lambda at the first suspension.
    [](QPointer<SystemTimeChanges> self, std::uint64_t watch) -> QCoro::Task<void> {
        try {
            while (self && self->dayWatch_ == watch) {
                co_await self->clock_.sleep(untilNextDay(self->clock_.now()));
                // During the sleep the object may have been destroyed or a newer wait begun, so
                // both are checked before a member is used.
                if (!self || self->dayWatch_ != watch)
                    co_return;
                const QDate today = localDay(self->clock_.now());
                // After an early wake the day is still the same, and the loop sleeps for what is
                // left.
                if (today != self->day_) {
                    self->day_ = today;
                    emit self->dayChanged();
                }
            }
        } catch (const ClockStopped&) {
            co_return;
        }
    }(this, watch);
}

} // namespace tf
