#pragma once

#include "core/model/rules/AgentColor.h"
#include "core/present/AgentWorkStatus.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tf {

struct UserRecord;

// What an avatar shows for one agent on one to-do.
struct AgentFace {
    AgentColor color = AgentColor::violet;
    std::optional<AgentWorkStatus> status;
    // The accessible label, see AgentAvatar::label.
    QString label;
    std::optional<QDateTime> liveUntil;

    // The face of this agent, labelled with its owner's name when known.
    static AgentFace of(const UserRecord& agent, const std::optional<QString>& ownerName,
        const std::optional<AgentWorkStatus>& status, const std::optional<QDateTime>& liveUntil);

    bool operator==(const AgentFace&) const = default;
};

} // namespace tf
