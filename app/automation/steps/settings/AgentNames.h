#pragma once

#include <QString>

namespace tf::app {

// The names "agentAdd" gives the agents it makes: a few short words stand
// for an assistant's proper name, compared exactly; any other word is the
// name itself.
namespace AgentNames {

QString nameFor(const QString& word);

} // namespace AgentNames
} // namespace tf::app
