#pragma once

#include "core/present/AgentFace.h"

#include <QString>

#include <map>
#include <optional>

namespace tf {

// Decides when a change of an agent's work on a to-do is read out: one
// value per announcer, fed every face it shows. A to-do seen for the first
// time (as when a list opens) is not announced, nor is a change to no
// status; a return to work after it is.
class AgentAnnouncements {
public:
    // The face's label when the to-do was seen before with another status and
    // now has one; none otherwise. Every call records the to-do's status, no
    // face recording no status.
    std::optional<QString> update(const QString& task, const std::optional<AgentFace>& face);

    // By to-do id. An entry without a status is a to-do seen without one,
    // unlike a to-do that has no entry.
    const std::map<QString, std::optional<AgentWorkStatus>>& known() const { return known_; }

private:
    std::map<QString, std::optional<AgentWorkStatus>> known_;
};

} // namespace tf
