#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tf::sql {
class Handle;
}

namespace tf::server {

// What an agent program has claimed: one row per (agent, to-do, trigger),
// so that no second run starts the same work.
namespace AgentClaims {

void createTables(sql::Handle& h);

struct Claim {
    QString agentId;
    QString taskId;
    QString trigger;
    QString runner;
    QString sessionUrl; // empty when none was given
};

bool exists(sql::Handle& h, const QString& agentId, const QString& taskId, const QString& trigger);
// Returns the new claim's id.
QString add(sql::Handle& h, const Claim& claim, const QDateTime& now);
// Drops a claim whose work came back (a to-do assigned anew).
void release(sql::Handle& h, const QString& agentId, const QString& taskId, const QString& trigger);
// The session address of the to-do's latest claim that has one.
std::optional<QString> latestSession(sql::Handle& h, const QString& taskId);
void forgetAgent(sql::Handle& h, const QString& agentId);

} // namespace AgentClaims

} // namespace tf::server
