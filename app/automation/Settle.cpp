/*
 * Turns the model's signals into wake-ups for coroutines that wait for rest. A signal reaches
 * noteChange, which counts and dates it, and resumeAll then resolves every waiter in waiting_. The
 * waiting loops in step, wait and until read the state again after each wake-up and go back to
 * nextChange if it is not enough. Each nextChange also starts a timer that calls resumeAll, so a
 * wake-up says nothing about its cause.
 */
#include "app/automation/Settle.h"

#include "app/automation/RunRecords.h"
#include "app/automation/SnapshotLog.h"
#include "app/shell/AppModel.h"
#include "app/shell/DeferredWork.h"
#include "core/model/records/EntityType.h"
#include "core/store/Store.h"

#include <cmath>
#include <limits>

namespace tf::app {

Settle::Settle(AppModel& model) : Settle(model, Sources()) {}

Settle::Settle(AppModel& model, Sources sources) : model_(&model), sources_(std::move(sources))
{
    // Filled in before the connects below, which need the counter as a sender.
    if (!sources_.deferred) {
        sources_.deferred = &DeferredWork::shared();
    }
    lastChange_ = sources_.clock->now();
    observers_.push_back(connect(&model, &AppModel::storeDidChange, this, &Settle::noteChange));
    observers_.push_back(connect(&model, &AppModel::revisionsDidMove, this, &Settle::noteChange));
    observers_.push_back(connect(&model, &AppModel::syncStatusDidChange, this, &Settle::noteChange));
    // The model's end and the end of deferred work go straight to resumeAll: they wake waiters but
    // leave the change count and the quiet period alone. When destroyed is emitted the QPointer
    // already reads null, so woken waiters see that the model is gone.
    observers_.push_back(connect(&model, &QObject::destroyed, this, &Settle::resumeAll));
    observers_.push_back(connect(sources_.deferred, &DeferredWork::deferredDidFinish, this, &Settle::resumeAll));
}

Settle::~Settle()
{
    // Cut here because QObject's own destructor would do it only after waiting_ and the other
    // members are destroyed.
    for (const QMetaObject::Connection& observer : observers_) {
        disconnect(observer);
    }
}

Settle::Facts Settle::facts() const
{
    Facts facts;
    facts.deferred = sources_.deferred->pending();
    if (!model_) {
        // The status and unsent flag keep their unsettled defaults here; atRest looks at ended
        // first, so they do not matter.
        facts.ended = true;
        return facts;
    }
    facts.status = model_->syncStatus();
    try {
        facts.unsent = model_->store().hasPending();
    } catch (const std::exception&) {
        // A store that can't be read must not pass for one with nothing queued, so the wait goes
        // on, to its limit if need be.
        facts.unsent = true;
    }
    return facts;
}

void Settle::noteChange()
{
    // Count and time are updated before the wake-up, because waiters resume inside resumeAll and
    // read both at once.
    ++changes_;
    lastChange_ = sources_.clock->now();
    resumeAll();
}

void Settle::resumeAll()
{
    // The list is emptied first: a resumed waiter may call nextChange straight away and append to
    // waiting_. It then waits for the next wake-up, and the loop below never walks a vector that
    // is growing.
    std::vector<OneShot<bool>> woken = std::exchange(waiting_, {});
    for (OneShot<bool>& waiter : woken) {
        waiter.resolve(true);
    }
}

QCoro::Task<void> Settle::nextChange(double seconds)
{
    OneShot<bool> woken;
    // The stored copy and the local one share a state, so resolving the copy resumes this
    // coroutine. It is stored before the timer starts, so that even a sleep of zero finds it.
    waiting_.push_back(woken);
    wakeLater(QPointer<Settle>(this), sources_.clock, duration(seconds));
    co_await woken;
}

// Nobody awaits this task, so the sleep may outlast the Settle; hence a static function with a
// guarded pointer. A change does not cancel the timer, which may later wake a newer waiter before
// its time. Callers therefore have to check their condition again.
QCoro::Task<void> Settle::wakeLater(QPointer<Settle> settle, Clock* clock, Clock::Duration after)
{
    try {
        co_await clock->sleep(after);
    } catch (const ClockStopped&) {
        // Woken all the same: a waiter must not hang on a clock that went away.
    }
    if (settle) {
        settle->resumeAll();
    }
}

QCoro::Task<void> Settle::runDrain()
{
    if (sources_.drain) {
        co_await sources_.drain();
    } else {
        co_await drain();
    }
}

QCoro::Task<void> Settle::step(double limit)
{
    co_await runDrain();
    Clock& clock = *sources_.clock;
    const QDateTime start = clock.now();
    while (true) {
        const Facts now = facts();
        if (now.atRest()) {
            break;
        }
        const double elapsed = seconds(start, clock.now());
        // The last 10 ms count as the limit, so a slightly early wake-up does not start another
        // tiny sleep. With a limit of 10, a check at 9.98 s waits on and one at 9.99 s gives up. A
        // limit of 0 records an unsettled step at the first check.
        if (elapsed >= limit - 0.01) {
            recordUnsettled(limit, now);
            break;
        }
        co_await nextChange(limit - elapsed);
    }
    co_await runDrain();
}

void Settle::recordUnsettled(double limit, const Facts& facts)
{
    // The status and the count as they are at this moment.
    const QString status = statusText(facts.status);
    const QString unsent = facts.unsent ? QStringLiteral("true") : QStringLiteral("false");
    const QString deferred = QString::number(sources_.deferred->pending());
    snapshotLog(QStringLiteral("snapshot: step unsettled after ") + secondsText(limit) + QStringLiteral("s: sync ") +
                status + QStringLiteral(", unsent ") + unsent + QStringLiteral(", deferred ") + deferred);
    RunRecords::unsettledSteps().append(
        status + QStringLiteral(" unsent:") + unsent + QStringLiteral(" deferred:") + deferred);
}

// A wait without a root, or without a model, is not held up here. A missing row or a failed read
// counts as not reached, and a revision beyond the one asked for is enough.
bool Settle::rootReached(const std::optional<QString>& rootID, std::int64_t revision) const
{
    if (!rootID || !model_) {
        return true;
    }
    try {
        const std::optional<std::int64_t> stored = model_->store().revision(EntityType(EntityType::root), *rootID);
        return stored && *stored >= revision;
    } catch (const std::exception&) {
        return false;
    }
}

QCoro::Task<void> Settle::wait(
    std::int64_t baseline, bool anyChange, std::optional<QString> rootID, std::int64_t revision, double limit)
{
    Clock& clock = *sources_.clock;
    const QDateTime start = clock.now();
    const QDateTime end = start.addMSecs(duration(limit).count());
    while (clock.now() < end && model_) {
        // The baseline is the caller's, so a change made after it was taken but before this wait
        // began counts too.
        const bool ready = facts().atRest() && rootReached(rootID, revision) && (anyChange || changes_ > baseline);
        // The quiet period comes to 300 ms. For a wait begun at 0 with a change at 200 ms, quietAt
        // is 500 ms.
        const QDateTime quietAt = std::max(start, lastChange_).addMSecs(std::int64_t(std::llround(quiet_ * 1000)));
        const QDateTime now = clock.now();
        if (ready && now >= quietAt) {
            co_return;
        }
        // Once ready, no further signal may come, so the timer has to end the quiet period. Until
        // then a signal is needed anyway, and sleeping to the limit is enough.
        const QDateTime until = ready ? std::min(end, quietAt) : end;
        co_await nextChange(seconds(now, until));
    }
}

QString Settle::statusText(const SyncStatus& status)
{
    const auto quoted = [](const QString& text) {
        QString out;
        for (const QChar c : text) {
            if (c == QLatin1Char('"') || c == QLatin1Char('\\')) {
                out += QLatin1Char('\\');
                out += c;
            } else if (c == QLatin1Char('\n')) {
                out += QStringLiteral("\\n");
            } else if (c == QLatin1Char('\t')) {
                out += QStringLiteral("\\t");
            } else if (c == QLatin1Char('\r')) {
                out += QStringLiteral("\\r");
            } else {
                out += c;
            }
        }
        return QLatin1Char('"') + out + QLatin1Char('"');
    };
    switch (status.kind()) {
    case SyncStatus::Kind::idle:
        // The offset can be fixed text because the date is converted to UTC first. The format
        // drops milliseconds.
        return QStringLiteral("idle(") +
               status.date().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000)");
    case SyncStatus::Kind::failed:
        return QStringLiteral("failed(") + quoted(status.text()) + QLatin1Char(')');
    case SyncStatus::Kind::offline:
        return QStringLiteral("offline(") + quoted(status.text()) + QLatin1Char(')');
    case SyncStatus::Kind::limited:
        return QStringLiteral("limited(") + quoted(status.text()) + QLatin1Char(')');
    case SyncStatus::Kind::syncing:
        break;
    }
    return QStringLiteral("syncing");
}

QString Settle::secondsText(double seconds)
{
    QString text = QString::number(seconds, 'g', QLocale::FloatingPointShortest);
    // 10 prints as "10" and becomes "10.0"; 2.5 stays as it is. Texts with an exponent, infinity
    // and NaN get no suffix.
    if (std::isfinite(seconds) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
        text += QStringLiteral(".0");
    }
    return text;
}

Clock::Duration Settle::duration(double seconds)
{
    // Whole milliseconds, rounded up so that a wait never ends early, and
    // no longer than a timer can count.
    constexpr double longest = double(std::numeric_limits<int>::max());
    const double ms = std::ceil(seconds * 1000);
    // Written as a negation so that NaN ends up here too, along with zero and negative times.
    if (!(ms > 0)) {
        return Clock::Duration::zero();
    }
    // Capped while still a double, since converting a huge or infinite value to an integer would
    // be undefined. 0.0001 s has become 1 ms by now.
    return Clock::Duration(std::int64_t(std::min(ms, longest)));
}

double Settle::seconds(const QDateTime& from, const QDateTime& to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

} // namespace tf::app
