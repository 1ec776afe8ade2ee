#pragma once

#include <QString>

namespace tf::server {

class RecordPush;

// Assigning one's own agent on a list that is one's own alone (the owner
// and perhaps some of the owner's agents, outside any shared folder) puts
// the agent on the list as an accepted editor in the same change: the
// assignee picker offers the agents there before they are members.
namespace OwnAgentAssignment {

// Whether the agent was put on the list.
bool joinList(RecordPush& push, const QString& listId, const QString& agentId);

} // namespace OwnAgentAssignment

} // namespace tf::server
