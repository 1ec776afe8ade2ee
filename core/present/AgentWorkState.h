#pragma once

#include "core/model/records/CommentRecord.h"
#include "core/model/records/LinkRecord.h"
#include "core/model/records/SubtaskRecord.h"
#include "core/present/AgentWorkStatus.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace tf {

// An agent's status on a to-do assigned to it and until when its work there
// counts as live: ten minutes after its latest act since the assignment.
// The time inside an act's id is the moment the agent acted.
struct AgentWorkState {
    // One thing made on the to-do: who made it and its time-ordered id.
    struct Act {
        QString by;
        QString id;
    };

    // Seconds.
    static constexpr double window = 600;

    AgentWorkStatus status = AgentWorkStatus::queued;
    std::optional<QDateTime> liveUntil;

    // Strictly before the live-until moment; never without one.
    static bool isLive(const std::optional<QDateTime>& liveUntil, const QDateTime& at);
    bool isLive(const QDateTime& at) const;

    // Acts of others, acts before the assignment's millisecond and ids without
    // a time count for nothing; without an assignment moment every act of the
    // assignee counts. Working once claimed or acted on, queued otherwise.
    static AgentWorkState of(const QString& assignee, const std::optional<QDateTime>& assignedAt, bool claimed,
        const std::vector<Act>& acts);
    // What a to-do's children hold of acts: links and subtasks without a
    // maker are none.
    static std::vector<Act> actsOf(const std::vector<CommentRecord>& comments, const std::vector<LinkRecord>& links,
        const std::vector<SubtaskRecord>& subtasks);

    bool operator==(const AgentWorkState&) const = default;
};

} // namespace tf
