/*
 * Records which agent has taken which task for which trigger. A claim is looked up and released by
 * these three values rather than by its id, and the table allows one row for each combination.
 * Releasing a claim frees the combination to be added again.
 */
#include "server/model/AgentClaims.h"

#include "core/model/values/UUIDv7.h"
#include "platform/sql/Handle.h"
#include "server/store/WireTime.h"

namespace tf::server::AgentClaims {

void createTables(sql::Handle& h)
{
    h.executeScript(QStringLiteral(
        "CREATE TABLE agent_claims (id TEXT PRIMARY KEY NOT NULL, agent_id TEXT NOT NULL, task_id TEXT NOT NULL,"
        " trigger TEXT NOT NULL, runner TEXT NOT NULL, session_url TEXT NOT NULL, created_at TEXT NOT NULL,"
        " UNIQUE (agent_id, task_id, trigger));"
        "CREATE INDEX agent_claims_task ON agent_claims (task_id);"));
}

bool exists(sql::Handle& h, const QString& agentId, const QString& taskId, const QString& trigger)
{
    return h.queryOne(QStringLiteral("SELECT id FROM agent_claims WHERE agent_id = ? AND task_id = ? AND trigger = ?"),
               {agentId, taskId, trigger})
        .has_value();
}

// Does not look for an existing claim itself; a second one for the same three values would break
// the table's UNIQUE rule.
QString add(sql::Handle& h, const Claim& claim, const QDateTime& now)
{
    const QString id = UUIDv7::generate(now);
    h.execute(QStringLiteral("INSERT INTO agent_claims (id, agent_id, task_id, trigger, runner, session_url, created_at)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {id, claim.agentId, claim.taskId, claim.trigger, claim.runner, claim.sessionUrl, WireTime::format(now)});
    return id;
}

void release(sql::Handle& h, const QString& agentId, const QString& taskId, const QString& trigger)
{
    h.execute(QStringLiteral("DELETE FROM agent_claims WHERE agent_id = ? AND task_id = ? AND trigger = ?"),
        {agentId, taskId, trigger});
}

std::optional<QString> latestSession(sql::Handle& h, const QString& taskId)
{
    // Claims without an address are passed over: if the 9:00 claim has one and the 10:00 claim has
    // none, the 9:00 address is returned. For equal times the row with the higher rowid wins.
    // Since created_at is text, the order relies on its format sorting by time.
    auto row = h.queryOne(QStringLiteral("SELECT session_url FROM agent_claims WHERE task_id = ? AND session_url <> ''"
                                         " ORDER BY created_at DESC, rowid DESC LIMIT 1"),
        {taskId});
    return row ? std::optional<QString>(row->text(QStringLiteral("session_url"))) : std::nullopt;
}

void forgetAgent(sql::Handle& h, const QString& agentId)
{
    h.execute(QStringLiteral("DELETE FROM agent_claims WHERE agent_id = ?"), {agentId});
}

} // namespace tf::server::AgentClaims
