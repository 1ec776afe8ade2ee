#include "core/present/AgentWorkState.h"

#include "core/model/values/UUIDv7.h"

#include <QTimeZone>

#include <cmath>
#include <limits>

namespace tf {

bool AgentWorkState::isLive(const std::optional<QDateTime>& liveUntil, const QDateTime& at)
{
    return liveUntil && at < *liveUntil;
}

bool AgentWorkState::isLive(const QDateTime& at) const
{
    return isLive(liveUntil, at);
}

AgentWorkState AgentWorkState::of(const QString& assignee, const std::optional<QDateTime>& assignedAt, bool claimed,
    const std::vector<Act>& acts)
{
    // Whole milliseconds, so an act in the assignment's own millisecond counts.
    const qint64 since = assignedAt ? assignedAt->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    std::optional<qint64> last;
    for (const Act& act : acts) {
        if (act.by != assignee)
            continue;
        const std::optional<QDateTime> time = UUIDv7::dateOf(act.id);
        if (!time)
            continue;
        const qint64 ms = time->toMSecsSinceEpoch();
        if (ms >= since && (!last || ms > *last))
            last = ms;
    }
    if (!claimed && !last)
        return {AgentWorkStatus::queued, std::nullopt};
    std::optional<QDateTime> liveUntil;
    if (last)
        liveUntil = QDateTime::fromMSecsSinceEpoch(*last + std::llround(window * 1000), QTimeZone::utc());
    return {AgentWorkStatus::working, liveUntil};
}

} // namespace tf
