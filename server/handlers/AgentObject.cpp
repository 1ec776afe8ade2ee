/*
 * Builds the JSON that describes one agent to a caller. It starts from the wire form of the
 * agent's user record and adds its settings, its sign-ins, ready-made instructions and the places
 * it works in. Most of this is the same for everyone; just the places depend on who asks. The two
 * instruction builders need no database and work from the agent's id and the server's address
 * alone.
 */
#include "server/handlers/AgentObject.h"

#include "server/api/ApiCall.h"
#include "server/api/ServerContext.h"
#include "server/auth/Connections.h"
#include "server/model/Access.h"
#include "server/store/RecordStore.h"

namespace tf::server::AgentObject {

namespace {

const QString kStatus = QStringLiteral("status");

JSONValue signIns(ApiCall& call, const QString& agentId)
{
    JSONValue::Array out;
    // One entry per connection that acts as the agent. The time of last use is worked out from the
    // server's deviceUse together with the connection, not read from the connection alone.
    for (const Connections::Connection& c : Connections::actingAs(call.h, agentId))
        out.push_back(JSONValue::object({{QStringLiteral("id"), c.id}, {QStringLiteral("name"), c.name},
            {QStringLiteral("last_used_at"), Connections::lastUsed(call.server.deviceUse, c)}}));
    return JSONValue(std::move(out));
}

struct Places {
    JSONValue::Array shown;
    std::int64_t hidden = 0;
};

// The agent's accepted lists and folders: those the caller sees by title,
// the others only counted.
Places placesOf(ApiCall& call, const QString& agentId)
{
    Places out;
    RecordStore store(call.h);
    AccessData access(call.h);
    // The container is fetched before anything is counted, so a membership whose list or folder is
    // gone appears neither in shown nor in hidden. With three accepted places, one of them unseen
    // by the caller and one gone, the result is one title and a hidden count of 1.
    auto add = [&](const char* kind, const RecordKind& containerKind, const QString& id, bool seen) {
        auto container = store.fetch(containerKind, id);
        if (!container)
            return;
        if (!seen) {
            ++out.hidden;
            return;
        }
        out.shown.push_back(JSONValue::object({{QStringLiteral("kind"), QString::fromLatin1(kind)}, {QStringLiteral("id"), id},
            {QStringLiteral("title"), container->value(QStringLiteral("title"))}}));
    };
    // Folders come before lists in the result. A membership that isn't accepted is passed over
    // entirely and doesn't raise the hidden count.
    for (const StoredRow& m : store.where(RecordKinds::folderMembership(), QStringLiteral("user_id"), agentId)) {
        const QString folderId = m.text(QStringLiteral("shared_folder_id"));
        if (m.text(kStatus) == QLatin1String("accepted"))
            add("folder", RecordKinds::sharedFolder(), folderId, Access::viewsFolder(access, folderId, call.caller.userId));
    }
    for (const StoredRow& m : store.where(RecordKinds::listMembership(), QStringLiteral("user_id"), agentId)) {
        const QString listId = m.text(QStringLiteral("list_id"));
        if (m.text(kStatus) == QLatin1String("accepted"))
            add("list", RecordKinds::list(), listId, Access::viewsList(access, listId, call.caller.userId));
    }
    return out;
}

} // namespace

JSONValue prompts(const QString& agentId, const QString& server)
{
    // For server "host" and agent "a7" this is "tf login --server host --agent a7". The schedule
    // and watch texts take the whole command as their %1, whereas in the chat text %1 is the id.
    const QString login = QStringLiteral("tf login --server %1 --agent %2").arg(server, agentId);
    return JSONValue::object({
        {QStringLiteral("chat"),
            QStringLiteral("You are a Tallyforge agent (id %1) on %2. Read your work queue, claim an item before you "
                           "start on it, do the work in its list, and comment on the to-do with what you did.")
                .arg(agentId, server)},
        {QStringLiteral("schedule"),
            QStringLiteral("On each run, sign in once with `%1` if you have not, start `tf mcp --agent %2`, then work "
                           "through the waiting items of your queue: claim each, do it, and comment on the to-do.")
                .arg(login, agentId)},
        {QStringLiteral("watch"),
            QStringLiteral("Sign in once with `%1`, then run `tf watch --agent %2` and handle each item it prints: "
                           "claim it, do it, and comment on the to-do with what you did.")
                .arg(login, agentId)},
    });
}

// The steps are meant to be followed in this order; their commands must agree with the ones in
// prompts.
JSONValue walkthrough(const QString& agentId, const QString& server)
{
    return JSONValue::array({
        QStringLiteral("Install the tf helper on the machine where the agent runs."),
        QStringLiteral("Sign the agent in: tf login --server %1 --agent %2").arg(server, agentId),
        QStringLiteral("Give your assistant its tools: tf mcp --agent %1").arg(agentId),
        QStringLiteral("Let it pick up work as it comes: tf watch --agent %1").arg(agentId),
    });
}

JSONValue of(ApiCall& call, const Agents::Agent& agent, const QString& server)
{
    RecordStore store(call.h);
    auto user = store.fetch(RecordKinds::user(), agent.id);
    // Without a user record there is nothing to add to, and the caller gets a null value instead
    // of an object.
    if (!user)
        return JSONValue();
    // Copied out within this one statement, while the temporary that toWire returns still exists.
    JSONValue::Object o = *user->toWire().objectValue();
    // An unset assistant is sent as null, but an unset connector is left out altogether, so a
    // client has to test for that key. When it is there, its last_used_at is null.
    o[QStringLiteral("assistant")] = agent.assistant.isEmpty() ? JSONValue() : JSONValue(agent.assistant);
    o[QStringLiteral("pickup_from")] = agent.pickupFrom;
    if (!agent.mcpCreatedAt.isEmpty())
        o[QStringLiteral("connector")] =
            JSONValue::object({{QStringLiteral("created_at"), agent.mcpCreatedAt}, {QStringLiteral("last_used_at"), JSONValue()}});
    o[QStringLiteral("sign_ins")] = signIns(call, agent.id);
    o[QStringLiteral("prompts")] = prompts(agent.id, server);
    o[QStringLiteral("walkthrough")] = walkthrough(agent.id, server);
    Places places = placesOf(call, agent.id);
    o[QStringLiteral("works_in")] = JSONValue(std::move(places.shown));
    // Sent even when it is 0, so a client can always read it as a number.
    o[QStringLiteral("works_in_hidden")] = JSONValue(places.hidden);
    return JSONValue(std::move(o));
}

} // namespace tf::server::AgentObject
