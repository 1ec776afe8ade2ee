/*
 * Compares a to-do's agent status with the one recorded by the last call.
 */
#include "core/present/AgentAnnouncements.h"

namespace tf {

std::optional<QString> AgentAnnouncements::update(const QString& task, const std::optional<AgentFace>& face)
{
    const std::optional<AgentWorkStatus> status = face ? face->status : std::nullopt;
    const auto entry = known_.find(task);
    const bool seen = entry != known_.end();
    // Must be worked out before the write below, after which entry would hold the new status.
    const bool changed = seen && entry->second != status;
    known_[task] = status;
    if (changed && status)
        return face->label;
    return std::nullopt;
}

} // namespace tf
