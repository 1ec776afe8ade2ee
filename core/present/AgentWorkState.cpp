/*
 * Works out whether an assignee is working or queued and until when that work is live. actsOf
 * flattens comments, links and subtasks into acts; of filters them by maker and assignment moment,
 * and the latest one left sets the live-until moment. isLive then compares that moment with a
 * given time.
 */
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
        // Keeps the maximum, so acts may come in any order.
        if (ms >= since && (!last || ms > *last))
            last = ms;
    }
    // A claim alone passes this check and gives working without a live-until moment, which isLive
    // answers with false.
    if (!claimed && !last)
        return {AgentWorkStatus::queued, std::nullopt};
    std::optional<QDateTime> liveUntil;
    // The window of 600 seconds becomes 600000 ms, so an act at 09:33:00.250 is live until
    // 09:43:00.250. The result is in UTC whatever zone assignedAt had.
    if (last)
        liveUntil = QDateTime::fromMSecsSinceEpoch(*last + std::llround(window * 1000), QTimeZone::utc());
    return {AgentWorkStatus::working, liveUntil};
}

std::vector<AgentWorkState::Act> AgentWorkState::actsOf(const std::vector<CommentRecord>& comments,
    const std::vector<LinkRecord>& links, const std::vector<SubtaskRecord>& subtasks)
{
    std::vector<Act> out;
    for (const CommentRecord& comment : comments)
        out.push_back({comment.authorID, comment.id});
    for (const LinkRecord& link : links) {
        if (link.createdByID)
            out.push_back({*link.createdByID, link.id});
    }
    for (const SubtaskRecord& subtask : subtasks) {
        if (subtask.createdByID)
            out.push_back({*subtask.createdByID, subtask.id});
    }
    return out;
}

} // namespace tf
