/*
 * Builds a face in the order its fields are declared, giving the same status to the field and to
 * the label's wording.
 */
#include "core/present/AgentFace.h"

#include "core/model/records/UserRecord.h"
#include "core/present/AgentAvatar.h"

namespace tf {

AgentFace AgentFace::of(const UserRecord& agent, const std::optional<QString>& ownerName,
    const std::optional<AgentWorkStatus>& status, const std::optional<QDateTime>& liveUntil)
{
    return AgentFace{AgentColor::of(agent), status, AgentAvatar::label(agent.name, ownerName, status), liveUntil};
}

} // namespace tf
