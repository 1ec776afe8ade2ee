/*
 * Keeps agents as user records with a root of their own, plus a row in the agents table for the
 * settings that belong to agents alone. Creation writes both through the same change. The later
 * functions work on the table row, and forgetting an agent removes that row and its claims but not
 * the user record.
 */
#include "server/model/Agents.h"

#include "core/model/rules/AgentColor.h"
#include "core/model/values/UUIDv7.h"
#include "platform/sql/Handle.h"
#include "server/auth/Secrets.h"
#include "server/model/AgentClaims.h"
#include "server/store/WireTime.h"

namespace tf::server::Agents {

namespace {

// The secret's hash is left out on purpose of these reads, so an Agent never carries it. fromRow
// takes the columns by name, so a column it needs must be listed here too.
const QString columns = QStringLiteral("user_id, owner_id, assistant, pickup_from, mcp_created_at");

Agent fromRow(const sql::Row& row)
{
    return Agent{row.text(QStringLiteral("user_id")), row.text(QStringLiteral("owner_id")),
        row.text(QStringLiteral("assistant")), row.text(QStringLiteral("pickup_from")),
        row.text(QStringLiteral("mcp_created_at"))};
}

AgentColor nextColor(RecordStore& store, const QString& ownerId)
{
    // Gathers the colours of the agents the owner already has, so that the next one is chosen with
    // those in view.
    std::vector<AgentColor> used;
    for (const StoredRow& agent : store.where(RecordKinds::user(), QStringLiteral("owner_id"), ownerId)) {
        const JSONValue color = agent.value(QStringLiteral("agent_color"));
        used.push_back(AgentColor::of(color.stringValue(), agent.id));
    }
    return AgentColor::next(used);
}

} // namespace

void createTables(sql::Handle& h)
{
    h.executeScript(QStringLiteral(
        // Empty texts for what is not set.
        "CREATE TABLE agents (user_id TEXT PRIMARY KEY NOT NULL, owner_id TEXT NOT NULL, assistant TEXT NOT NULL,"
        " pickup_from TEXT NOT NULL DEFAULT 'owner', mcp_secret_hash TEXT NOT NULL DEFAULT '',"
        " mcp_created_at TEXT NOT NULL DEFAULT '');"
        "CREATE INDEX agents_owner ON agents (owner_id);"));
}

bool isAssistant(const QString& word)
{
    // The match is exact, including letter case.
    return word == QLatin1String("claude") || word == QLatin1String("chatgpt");
}

bool isPickup(const QString& word)
{
    return word == QLatin1String("owner") || word == QLatin1String("anyone");
}

void create(Change& change, const QString& agentId, const QString& ownerId, const QString& name, const QString& assistant)
{
    const QString rootId = UUIDv7::generate(change.now());
    // The address is built from the agent's id, so it differs for each agent, and its domain is
    // one that Accounts::isReserved recognises. nextColor runs while the fields are put together,
    // before the record is created, so the new agent's own colour is not among those used.
    change.create(RecordKinds::user(), agentId,
        {{QStringLiteral("name"), name}, {QStringLiteral("email"), agentId + QStringLiteral("@agents.invalid")},
            {QStringLiteral("root_id"), rootId}, {QStringLiteral("kind"), QStringLiteral("agent")},
            {QStringLiteral("owner_id"), ownerId},
            {QStringLiteral("agent_color"), nextColor(change.store(), ownerId).rawValue()}},
        ownerId);
    change.create(RecordKinds::root(), rootId,
        {{QStringLiteral("user_id"), agentId}, {QStringLiteral("personal"), JSONValue(0)}}, ownerId);
    change.setPrimary(RecordKinds::user(), agentId);
    // The columns not named take the table's defaults: pickup by 'owner', and empty texts for the
    // secret's hash and time.
    change.handle().execute(QStringLiteral("INSERT INTO agents (user_id, owner_id, assistant) VALUES (?, ?, ?)"),
        {agentId, ownerId, assistant});
}

std::optional<Agent> find(sql::Handle& h, const QString& agentId)
{
    auto row = h.queryOne(QStringLiteral("SELECT %1 FROM agents WHERE user_id = ?").arg(columns), {agentId});
    return row ? std::optional<Agent>(fromRow(*row)) : std::nullopt;
}

std::vector<Agent> ofOwner(sql::Handle& h, const QString& ownerId)
{
    std::vector<Agent> out;
    for (const sql::Row& row :
        h.query(QStringLiteral("SELECT %1 FROM agents WHERE owner_id = ? ORDER BY rowid").arg(columns), {ownerId}))
        out.push_back(fromRow(row));
    return out;
}

void setPickup(sql::Handle& h, const QString& agentId, const QString& pickupFrom)
{
    // The word is stored unchecked; isPickup tells which words are valid.
    h.execute(QStringLiteral("UPDATE agents SET pickup_from = ? WHERE user_id = ?"), {pickupFrom, agentId});
}

QString renewMcpSecret(sql::Handle& h, const QString& agentId, const QDateTime& now)
{
    // The plain secret leaves only as the return value, and the table keeps just its hash, so it
    // cannot be read back later. Overwriting the hash ends the match with the previous secret. The
    // agent's row must already exist, since an UPDATE adds none.
    const QString secret = Secrets::newToken();
    h.execute(QStringLiteral("UPDATE agents SET mcp_secret_hash = ?, mcp_created_at = ? WHERE user_id = ?"),
        {Secrets::hash(secret.toUtf8()), WireTime::format(now), agentId});
    return secret;
}

void forget(sql::Handle& h, const QString& agentId)
{
    h.execute(QStringLiteral("DELETE FROM agents WHERE user_id = ?"), {agentId});
    // The claims table has no foreign key to agents, so its rows would stay behind without this
    // call.
    AgentClaims::forgetAgent(h, agentId);
}

} // namespace tf::server::Agents
