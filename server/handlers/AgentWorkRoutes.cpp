/*
 * Serves three routes for agents: reading the queue of waiting items, claiming one of them, and
 * making a list for a person. The handlers first settle which agent is meant, then check the body
 * and the access, and leave by throwing an ApiFailure when something doesn't hold. Writes come
 * after those checks, through the call's Change and, for claims, through AgentClaims as well.
 */
#include "server/handlers/AgentWorkRoutes.h"

#include "core/model/values/UUIDv7.h"
#include "server/api/ApiCall.h"
#include "server/api/Router.h"
#include "server/handlers/AgentAccess.h"
#include "server/handlers/AgentInbox.h"
#include "server/model/Access.h"
#include "server/model/AgentClaims.h"
#include "server/records/ListMembers.h"
#include "server/records/PersonalLists.h"
#include "server/records/RecordValues.h"
#include "server/request/ApiFailure.h"
#include "server/store/RecordStore.h"
#include "server/store/WireTime.h"

namespace tf::server::AgentWorkRoutes {

namespace {

const QString kAssigned = QStringLiteral("assigned");

JSONValue inbox(ApiCall& call)
{
    const Agents::Agent agent = AgentAccess::selfOrOwner(call, call.arg(0));
    return JSONValue::object({{QStringLiteral("waiting"), JSONValue(AgentInbox::waiting(call, agent))}});
}

// Returns the failure instead of throwing it, so that the throw stays visible where the check is
// made.
ApiFailure malformed(const QString& field)
{
    return ApiFailure(400, JSONValue::object({{QStringLiteral("error"), QStringLiteral("bad_claim")},
                               {QStringLiteral("message"), QStringLiteral("That claim isn't complete")},
                               {QStringLiteral("fields"), JSONValue::object({{field, JSONValue::array({"is missing"})}})}}));
}

ApiFailure taken()
{
    return ApiFailure::error(409, QStringLiteral("taken"), QStringLiteral("Someone has that already"));
}

// The claim's members: texts, the session address optional.
AgentClaims::Claim claimOf(ApiCall& call, const QString& agentId)
{
    AgentClaims::Claim claim;
    claim.agentId = agentId;
    // The second of each pair points into the claim, so one loop checks and fills the three
    // required texts. The first one missing or empty ends the call, and later ones aren't
    // reported.
    for (auto [key, into] : {std::pair{"task_id", &claim.taskId}, {"trigger", &claim.trigger}, {"runner", &claim.runner}}) {
        const auto v = call.text(QString::fromLatin1(key));
        if (!v || v->isEmpty())
            throw malformed(QString::fromLatin1(key));
        *into = *v;
    }
    // Absent and null both mean no session and end up as an empty string. Another type, such as
    // the number 3, is refused rather than dropped.
    const JSONValue* session = call.body.find(QStringLiteral("session_url"));
    if (session && !session->isNull() && !session->stringValue())
        throw malformed(QStringLiteral("session_url"));
    claim.sessionUrl = session ? session->stringValue().value_or(QString()) : QString();
    // The prefix "comment:" is 8 characters long, so a size above 8 means that at least one
    // character of an id follows. "comment:" alone is refused here with 400, before a lookup with
    // an empty id.
    const bool known = claim.trigger == kAssigned
        || (claim.trigger.startsWith(QLatin1String("comment:")) && claim.trigger.size() > 8);
    if (!known)
        throw malformed(QStringLiteral("trigger"));
    return claim;
}

// Takes one waiting item for the agent. An assignment is guarded by the to-do's agent_claimed
// flag, a comment by the claim already recorded for it. In both cases the claim is added last,
// once nothing can refuse it here, and its new id is the answer.
JSONValue claim(ApiCall& call)
{
    const Agents::Agent agent = AgentAccess::selfOrOwner(call, call.arg(0));
    const AgentClaims::Claim claim = claimOf(call, agent.id);
    RecordStore store(call.h);
    AccessData access(call.h);
    auto task = store.fetch(RecordKinds::task(), claim.taskId);
    // An unknown to-do and one on a list the agent can't read give the same 404, so the answer
    // doesn't tell which it was.
    if (!task || !Access::readsList(access, task->text(QStringLiteral("list_id")), agent.id))
        throw ApiFailure::notFound();
    if (claim.trigger == kAssigned) {
        // A to-do that isn't assigned to the agent gets the same 409 as one already claimed.
        if (task->text(QStringLiteral("assignee_id")) != agent.id || task->value(QStringLiteral("agent_claimed")) == JSONValue(true))
            throw taken();
        // A claim from before a reassignment no longer holds.
        AgentClaims::release(call.h, agent.id, claim.taskId, kAssigned);
        // The flag is what the check above reads, not the claim's own record. An older claim may
        // still be stored when the to-do is assigned anew, so its existence can't decide this
        // case.
        call.change().update(RecordKinds::task(), claim.taskId, {{QStringLiteral("agent_claimed"), true}});
    } else {
        // mid(8) cuts the prefix off and leaves the comment's id. The comment must belong to the
        // to-do named in the claim, because read access was checked for that to-do alone.
        auto comment = store.fetch(*RecordKinds::byType(QStringLiteral("comment")), claim.trigger.mid(8));
        if (!comment || comment->text(QStringLiteral("task_id")) != claim.taskId)
            throw ApiFailure::notFound();
        if (AgentClaims::exists(call.h, agent.id, claim.taskId, claim.trigger))
            throw taken();
    }
    const QString id = AgentClaims::add(call.h, claim, call.now);
    return JSONValue::object({{QStringLiteral("claim"), JSONValue::object({{QStringLiteral("id"), id}})}});
}

// Whether `personId` is the agent's owner or shares an accepted list or
// folder with the agent.
bool worksWith(ApiCall& call, const Agents::Agent& agent, const QString& personId)
{
    if (personId == agent.ownerId)
        return true;
    // The table and column names are put into the text because SQL placeholders bind values, not
    // names; they come from this fixed pair. The self-join finds one list or folder with a row for
    // both users, and a pending row on either side doesn't count.
    for (const char* table : {"list_memberships", "folder_memberships"}) {
        const QString column = QByteArray(table) == "list_memberships" ? QStringLiteral("list_id") : QStringLiteral("shared_folder_id");
        if (call.h.queryOne(QStringLiteral("SELECT 1 FROM %1 a JOIN %1 b ON a.%2 = b.%2 WHERE a.user_id = ? AND b.user_id = ?"
                                           " AND a.status = 'accepted' AND b.status = 'accepted' LIMIT 1")
                                .arg(QString::fromLatin1(table), column),
                {agent.id, personId}))
            return true;
    }
    return false;
}

// Trimming serves the emptiness test alone: "  " is refused, while " Trip " is returned with its
// spaces.
QString checkedTitle(ApiCall& call)
{
    const auto title = call.text(QStringLiteral("title"));
    if (!title || title->trimmed().isEmpty())
        throw ApiFailure::invalidField(QStringLiteral("title"), QStringLiteral("can't be empty"), QStringLiteral("A list needs a title"));
    JSONValue::Object fields{{QStringLiteral("title"), *title}};
    RecordValues::check(RecordKinds::list(), fields);
    return *title;
}

// The list belongs to the person; the agent works in it. A person other
// than the agent's owner is invited and accepts.
JSONValue listFor(ApiCall& call)
{
    // The path names no agent, so the caller must be one. A person's token finds none and stops
    // here with 403, before the body is looked at.
    auto agent = Agents::find(call.h, call.caller.userId);
    if (!agent)
        throw ApiFailure::error(403, QStringLiteral("forbidden"), QStringLiteral("Only an agent makes lists for people"));
    const auto person = call.text(QStringLiteral("for"));
    if (!person || person->isEmpty())
        throw ApiFailure::invalidField(QStringLiteral("for"), QStringLiteral("is missing"), QStringLiteral("Say whom the list is for"));
    const QString title = checkedTitle(call);
    // Someone unrelated and an id that belongs to nobody get the same answer.
    if (!worksWith(call, *agent, *person))
        throw ApiFailure::error(404, QStringLiteral("no_such_user"), QStringLiteral("The agent doesn't work with that person"));
    const bool invited = *person != agent->ownerId;
    // The owner's membership is accepted at once, so the room for one more list is checked before
    // anything is written. Another person's starts as pending.
    if (!invited)
        PersonalLists::requireRoomFor(call.h, *person, 1);
    const QString listId = UUIDv7::generate(call.now);
    const QString at = WireTime::format(call.now);
    Change& change = call.change();
    change.create(RecordKinds::list(), listId,
        {{QStringLiteral("title"), title}, {QStringLiteral("position"), QStringLiteral("a0")}, {QStringLiteral("is_inbox"), false},
            {QStringLiteral("created_by_id"), agent->id}, {QStringLiteral("created_at"), at}, {QStringLiteral("updated_at"), at}},
        agent->id);
    // Two memberships come with the list: for the agent's owner "owner accepted", for someone else
    // "owner pending", and the agent is an accepted editor in both cases. It can therefore work in
    // the list before the person has answered.
    ListMembers::add(change, listId, *person, QStringLiteral("owner"),
        invited ? QStringLiteral("pending") : QStringLiteral("accepted"), agent->id);
    ListMembers::add(change, listId, agent->id, QStringLiteral("editor"), QStringLiteral("accepted"), agent->id);
    change.setPrimary(RecordKinds::list(), listId);
    return JSONValue::object({{QStringLiteral("object"), JSONValue::object({{QStringLiteral("id"), listId}})},
        {QStringLiteral("for"), *person}, {QStringLiteral("invited"), invited}});
}

} // namespace

void add(Router& v1)
{
    v1.get(QStringLiteral("/agents/{id}/inbox"), {}, inbox);
    v1.post(QStringLiteral("/agents/{id}/claims"), claim);
    v1.post(QStringLiteral("/agents/me/lists"), listFor);
}

} // namespace tf::server::AgentWorkRoutes
