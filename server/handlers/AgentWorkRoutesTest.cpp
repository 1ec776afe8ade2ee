/*
 * Runs the agent work routes end to end against a test server with several signed-in clients. Team
 * builds the shared scene, and its helpers write as a chosen client, moving the fake clock on
 * first so that creation order and time order agree. The tests then follow items from being asked,
 * through the queue and the claim, to being asked again, and check who is refused. The last two
 * cover lists an agent makes for people and the membership an agent gains by being assigned a
 * to-do.
 */
#include "testing/server/AgentFixture.h"

#include <gtest/gtest.h>

namespace tf::server {
namespace {

using namespace testing;

// Ann's agent Scout edits Ann's list "Errands", which Bo edits too; Cy
// shares nothing with them. Each write is a second apart.
struct Team {
    // Declared before the harness, which is given its address: members are built in this order and
    // destroyed in reverse, so the clock outlives the server.
    FakeClock clock;
    Harness h{{}, &clock};
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    SyncTestClient bo{h, QStringLiteral("bo@example.org")};
    SyncTestClient cy{h, QStringLiteral("cy@example.org")};
    MadeAgent agent = makeAgent(h, ann, JSONValue::object({{"name", "Scout"}}));
    QString listId = newId();

    // Bo joins by an accepted invitation and Scout by being added, so the tests start with both
    // already working in the list. Cy stays outside for the refusals.
    Team()
    {
        EXPECT_EQ(ann.createList(listId, QStringLiteral("Errands")).status, 200);
        inviteAccepted(ann, bo, QStringLiteral("bo@example.org"), "list_id", listId, "editor");
        addAgentToList(ann, agent.id, listId);
    }

    void tick() { clock.advance(std::chrono::seconds(1)); }

    // Creates the to-do unassigned and assigns it in a second write, so an assigned one moves the
    // clock by two seconds, not one. Returns the new id.
    QString task(SyncTestClient& who, const QString& title, const QString& assignee = {})
    {
        tick();
        const QString id = newId();
        object(who.createTask(id, listId, title));
        if (!assignee.isEmpty())
            assign(who, id, assignee);
        return id;
    }
    // Reads through Ann whoever wrote last, so the to-do must be one that she can read. An empty
    // answer would leave front() without an element.
    JSONValue stored(const QString& taskId)
    {
        return items(ann.getIds(QStringLiteral("/tasks"), {taskId}).body, "objects").front();
    }
    // Sends the stored to-do back whole with one member changed, so it is read afresh for each
    // write. An empty assignee becomes null, which unassigns.
    void assign(SyncTestClient& who, const QString& taskId, const QString& assignee)
    {
        tick();
        object(who.put(QStringLiteral("/tasks/") + taskId,
            with(stored(taskId), {{"assignee_id", assignee.isEmpty() ? JSONValue() : JSONValue(assignee)}})));
    }
    QString comment(SyncTestClient& who, const QString& taskId, const QString& text)
    {
        tick();
        const QString id = newId();
        object(who.post(QStringLiteral("/comments"),
            JSONValue::object({{"id", id}, {"task_id", taskId}, {"text", text}, {"revision", 0}})));
        return id;
    }
    // The path names the agent whichever client asks, so the same helper serves the agent and its
    // owner. It expects 200; refusals are requested directly in the tests.
    JSONValue::Array queue(SyncTestClient& who)
    {
        const HttpResult r = who.get(QStringLiteral("/agents/") + agent.id + QStringLiteral("/inbox"));
        EXPECT_EQ(r.status, 200) << r.raw.toStdString();
        return items(r.body, "waiting");
    }
    QStringList triggers() { return texts(queue(*agent.client), "trigger"); }
    static QStringList texts(const JSONValue::Array& values, const char* key)
    {
        QStringList out;
        for (const JSONValue& v : values)
            out << textAt(v, key);
        return out;
    }
    // Returns the result unchecked, since the tests use it for refusals as well as successes.
    // Without a session the member is left out rather than sent empty.
    HttpResult claim(const QString& taskId, const QString& trigger, const QString& session = {})
    {
        JSONValue::Object body{{"task_id", taskId}, {"trigger", trigger}, {"runner", "tf watch"}};
        if (!session.isEmpty())
            body["session_url"] = session;
        return agent.client->post(QStringLiteral("/agents/") + agent.id + QStringLiteral("/claims"), JSONValue(std::move(body)));
    }
};

TEST(AgentWorkQueue, AssignedAndMentionedItemsByPickup)
{
    Team t;
    const QString fromAnn = t.task(t.ann, QStringLiteral("Buy stamps"), t.agent.id);
    const QString fromBo = t.task(t.bo, QStringLiteral("Call the plumber"), t.agent.id);
    const QString talk = t.task(t.ann, QStringLiteral("Plan the trip"));
    const QString annAsks = t.comment(t.ann, talk, QStringLiteral("@scout can you find trains?"));
    // Written in capitals on purpose: a mention counts whatever its case.
    const QString boAsks = t.comment(t.bo, talk, QStringLiteral("And hotels, @SCOUT"));
    t.comment(t.ann, talk, QStringLiteral("No mention here"));
    const QString done = t.task(t.ann, QStringLiteral("Done already"), t.agent.id);
    // Completed after being assigned, so it must be missing from both expected queues below.
    object(t.ann.put(QStringLiteral("/tasks/") + done, with(t.stored(done), {{"completed", true}})));

    struct Case {
        const char* pickup;
        QStringList triggers;
    };
    // The same items are read under two settings. With "owner", Bo's assignment and Bo's comment
    // drop out and two items remain; with "anyone", all four show. The comment without a mention
    // and the completed to-do appear in neither.
    const Case cases[] = {
        {"owner", {"assigned", "comment:" + annAsks}},
        {"anyone", {"assigned", "assigned", "comment:" + annAsks, "comment:" + boAsks}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pickup);
        ASSERT_EQ(t.ann.put(QStringLiteral("/agents/") + t.agent.id, JSONValue::object({{"pickup_from", c.pickup}})).status, 200);
        EXPECT_EQ(t.triggers(), c.triggers);
    }
    const JSONValue::Array all = t.queue(t.ann); // the owner reads it too
    // The list is still at "anyone" from the last case. The trip appears twice because each open
    // mention is an item of its own, not each to-do.
    EXPECT_EQ(Team::texts(all, "task_id"), (QStringList{fromAnn, fromBo, talk, talk}));
    EXPECT_EQ(textAt(all[0], "title"), QStringLiteral("Buy stamps"));
    EXPECT_EQ(textAt(all[0], "list"), QStringLiteral("Errands"));
    EXPECT_EQ(at(all[0], "comment"), JSONValue());
    // Compares the whole object, so an added or renamed member would fail here too.
    EXPECT_EQ(at(all[3], "comment"), JSONValue::object({{"text", "And hotels, @SCOUT"}, {"author", "Bo"}, {"id", boAsks}}));

    // The agent answers on the to-do: what was asked before is settled, a later ask waits.
    t.comment(*t.agent.client, talk, QStringLiteral("Trains and hotels are in the notes"));
    // One reply settles both mentions on that to-do, Ann's and Bo's, while the two assignments
    // elsewhere stay.
    EXPECT_EQ(t.triggers(), (QStringList{"assigned", "assigned"}));
    const QString again = t.comment(t.bo, talk, QStringLiteral("@Scout one more thing"));
    EXPECT_EQ(t.triggers(), (QStringList{"assigned", "assigned", "comment:" + again}));

    struct Who {
        const char* name;
        SyncTestClient* who;
        int status;
    };
    // Bo shares a list with the agent and is told that the queue is forbidden; Cy shares nothing
    // and is told that there is no such agent.
    const Who refused[] = {{"a co-member", &t.bo, 403}, {"a stranger", &t.cy, 404}};
    for (const Who& w : refused) {
        SCOPED_TRACE(w.name);
        EXPECT_EQ(w.who->get(QStringLiteral("/agents/") + t.agent.id + QStringLiteral("/inbox")).status, w.status);
    }
}

// Follows one assignment and one mention through being claimed, refused a second time and asked
// anew. It ends with a table of claims that must fail, using the state left by the earlier steps.
TEST(AgentWorkQueue, ClaimsTakeItemsOnce)
{
    Team t;
    const QString errand = t.task(t.ann, QStringLiteral("Buy stamps"), t.agent.id);
    const QString talk = t.task(t.ann, QStringLiteral("Plan the trip"));
    const QString asks = t.comment(t.ann, talk, QStringLiteral("@Scout trains?"));

    const HttpResult first = t.claim(errand, QStringLiteral("assigned"), QStringLiteral("https://runs.example.org/1"));
    ASSERT_EQ(first.status, 200) << first.raw.toStdString();
    EXPECT_FALSE(textAt(at(first.body, "claim"), "id").isEmpty());
    EXPECT_EQ(at(t.stored(errand), "agent_claimed"), JSONValue(true));
    EXPECT_EQ(t.claim(errand, QStringLiteral("assigned")).status, 409);
    // Claiming the assignment removes that item alone; the mention on the other to-do still waits.
    EXPECT_EQ(t.triggers(), QStringList{"comment:" + asks});
    EXPECT_EQ(t.claim(talk, QStringLiteral("comment:") + asks, QStringLiteral("https://runs.example.org/2")).status, 200);
    // This refusal comes from the claim recorded for the comment, not from the agent_claimed flag,
    // which belongs to assignments.
    EXPECT_EQ(textAt(t.claim(talk, QStringLiteral("comment:") + asks).body, "error"), QStringLiteral("taken"));
    EXPECT_TRUE(t.triggers().isEmpty());

    // A new ask on the claimed to-do carries the address of its latest session.
    const QString hotels = t.comment(t.ann, talk, QStringLiteral("@Scout and hotels"));
    const JSONValue::Array waiting = t.queue(*t.agent.client);
    ASSERT_EQ(waiting.size(), 1u);
    // The address came with the claim of the earlier comment, so it is found through the to-do and
    // not through the new comment.
    EXPECT_EQ(textAt(waiting.front(), "session_url"), QStringLiteral("https://runs.example.org/2"));

    // Assigned anew, the to-do comes back and can be claimed again.
    t.assign(t.ann, errand, t.bo.userId);
    // The detour through Bo makes this a real change of assignee. It clears the flag that the
    // first claim set, as the next check shows.
    t.assign(t.ann, errand, t.agent.id);
    EXPECT_EQ(at(t.stored(errand), "agent_claimed"), JSONValue());
    // The hotels comment was written before the to-do was handed back, so it comes first. The
    // order follows the time of the assignment, not the age of the to-do, which was created before
    // the comment.
    EXPECT_EQ(t.triggers(), (QStringList{"comment:" + hotels, "assigned"})); // oldest first
    // Works although a claim for this agent, to-do and trigger was made before, because the
    // handler releases the old one first.
    EXPECT_EQ(t.claim(errand, QStringLiteral("assigned")).status, 200);

    // A to-do that exists but that the agent can't read, to set beside the unknown id in the
    // table.
    const QString hidden = newId();
    ASSERT_EQ(t.cy.createList(hidden, QStringLiteral("Cy's")).status, 200);
    const QString cysTask = newId();
    object(t.cy.createTask(cysTask, hidden, QStringLiteral("Private")));
    struct Case {
        const char* name;
        JSONValue body;
        int status;
    };
    // The errand is claimed again by now, which doesn't disturb these cases: the incomplete bodies
    // fail before the to-do is read, and the comment case never looks at the flag. That comment
    // exists but belongs to the trip, so naming it with the errand gives 404. The trip is assigned
    // to nobody, hence 409.
    const Case cases[] = {
        {"no to-do", JSONValue::object({{"trigger", "assigned"}, {"runner", "r"}}), 400},
        {"no runner", JSONValue::object({{"task_id", errand}, {"trigger", "assigned"}}), 400},
        {"an unknown trigger", JSONValue::object({{"task_id", errand}, {"trigger", "later"}, {"runner", "r"}}), 400},
        {"a session that is no text", JSONValue::object({{"task_id", errand}, {"trigger", "assigned"}, {"runner", "r"}, {"session_url", 3}}),
            400},
        {"a to-do it can't read", JSONValue::object({{"task_id", cysTask}, {"trigger", "assigned"}, {"runner", "r"}}), 404},
        {"an unknown to-do", JSONValue::object({{"task_id", newId()}, {"trigger", "assigned"}, {"runner", "r"}}), 404},
        {"a comment of another to-do", JSONValue::object({{"task_id", errand}, {"trigger", "comment:" + asks}, {"runner", "r"}}), 404},
        {"a to-do not assigned to it", JSONValue::object({{"task_id", talk}, {"trigger", "assigned"}, {"runner", "r"}}), 409},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(t.agent.client->post(QStringLiteral("/agents/") + t.agent.id + QStringLiteral("/claims"), c.body).status, c.status);
    }
}

// Sends the same claim twice without waiting for the first answer. Whichever the server takes
// first wins, and the other must see the flag already set.
TEST(AgentWorkQueue, TwoRacingClaimsHaveOneWinner)
{
    Team t;
    const QString errand = t.task(t.ann, QStringLiteral("Buy stamps"), t.agent.id);
    QNetworkAccessManager nam;
    std::vector<QNetworkReply*> replies;
    for (int i = 0; i < 2; ++i) {
        // Built by hand because both requests have to be under way at once, whereas the client's
        // post() returns a finished result.
        QNetworkRequest req(QUrl(t.h.base() + QStringLiteral("/api/v1/agents/") + t.agent.id + QStringLiteral("/claims")));
        req.setRawHeader("Authorization", "Bearer " + t.agent.client->token);
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        replies.push_back(nam.post(req, JSONValue::object({{"task_id", errand}, {"trigger", "assigned"}, {"runner", "r"}}).serialize()));
    }
    // Both posts need the event loop to go on, so the test spins it until the two are finished, or
    // fails here before reading a status.
    ASSERT_TRUE(spinUntil([&] { return replies[0]->isFinished() && replies[1]->isFinished(); }));
    std::vector<int> statuses;
    for (QNetworkReply* r : replies) {
        statuses.push_back(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
        r->deleteLater();
    }
    // Either request may win, so the statuses are sorted and the test holds for both outcomes.
    std::sort(statuses.begin(), statuses.end());
    EXPECT_EQ(statuses, (std::vector<int>{200, 409}));
}

// Has Scout make a list for its owner and for a co-member, then looks at it from the person's
// side. The refusals after that cover who may ask and for whom.
TEST(AgentWorkQueue, ListsMadeForPeople)
{
    Team t;
    struct Case {
        const char* name;
        SyncTestClient* person;
        bool invited;
        QString ownerStatus;
    };
    // Ann owns the agent, so her membership is accepted at once. Bo qualifies through the shared
    // Errands list but still has to accept.
    const Case cases[] = {
        {"its owner", &t.ann, false, "accepted"},
        {"a co-member", &t.bo, true, "pending"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResult made = t.agent.client->post(QStringLiteral("/agents/me/lists"),
            JSONValue::object({{"for", c.person->userId}, {"title", "Trip ideas"}}));
        ASSERT_EQ(made.status, 200) << made.raw.toStdString();
        EXPECT_EQ(at(made.body, "invited"), JSONValue(c.invited));
        EXPECT_EQ(textAt(made.body, "for"), c.person->userId);
        const QString listId = textAt(at(made.body, "object"), "id");
        // The person's own memberships may include other lists, such as Errands, so they are
        // narrowed to the new one. Exactly one row must remain, with the person as owner.
        QStringList seen;
        for (const JSONValue& m : items(c.person->get(QStringLiteral("/list_memberships")).body, "objects")) {
            if (textAt(m, "list_id") == listId)
                seen << textAt(m, "role") + QLatin1Char(' ') + textAt(m, "status");
        }
        EXPECT_EQ(seen, QStringList{"owner " + c.ownerStatus});
        // Asked by list instead, the answer has to show both members, including the agent's
        // accepted editor role.
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("list_id"), listId);
        QStringList members;
        for (const JSONValue& m : items(c.person->get(QStringLiteral("/list_memberships"), q).body, "objects"))
            members << textAt(m, "user_id") + QLatin1Char(' ') + textAt(m, "role") + QLatin1Char(' ') + textAt(m, "status");
        // The ids are made anew in each run, so neither side has a fixed order; both are sorted
        // before they are compared.
        members.sort();
        QStringList expected{c.person->userId + " owner " + c.ownerStatus, t.agent.id + " editor accepted"};
        expected.sort();
        EXPECT_EQ(members, expected);
        // Bo's invitation is still pending here, and the list can be read by its id all the same.
        const JSONValue::Array lists = items(c.person->getIds(QStringLiteral("/lists"), {listId}).body, "objects");
        ASSERT_EQ(lists.size(), 1u);
        EXPECT_EQ(textAt(lists.front(), "title"), QStringLiteral("Trip ideas"));
    }

    struct Refusal {
        const char* name;
        SyncTestClient* who;
        JSONValue body;
        int status;
    };
    // Cy and the unknown id both give 404, so a stranger can't be told from nobody. A title of one
    // space counts as empty. Ann's request has a valid body and fails only because her token isn't
    // an agent's.
    const Refusal refusals[] = {
        {"someone it doesn't work with", t.agent.client.get(), JSONValue::object({{"for", t.cy.userId}, {"title", "T"}}), 404},
        {"an unknown person", t.agent.client.get(), JSONValue::object({{"for", newId()}, {"title", "T"}}), 404},
        {"no title", t.agent.client.get(), JSONValue::object({{"for", t.ann.userId}, {"title", " "}}), 422},
        {"nobody", t.agent.client.get(), JSONValue::object({{"title", "T"}}), 422},
        {"a person's own token", &t.ann, JSONValue::object({{"for", t.ann.userId}, {"title", "T"}}), 403},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.who->post(QStringLiteral("/agents/me/lists"), r.body).status, r.status);
    }
}

// Checks that assigning a to-do can bring the agent onto its list, and when it can't. Scout is on
// none of these lists beforehand, unlike Errands, where it was added by hand.
TEST(AgentWorkQueue, AssigningAnOwnAgentOnAnOwnListPutsItThere)
{
    Team t;
    MadeAgent helper = makeAgent(t.h, t.ann, JSONValue::object({{"name", "Helper"}}));
    auto list = [&](SyncTestClient& owner, const char* title) {
        const QString id = newId();
        EXPECT_EQ(owner.createList(id, QString::fromLatin1(title)).status, 200);
        return id;
    };
    const QString alone = list(t.ann, "Mine");
    const QString withHelper = list(t.ann, "Mine and Helper's");
    // Another agent of the same owner doesn't make the list a shared one, so assigning Scout here
    // still works.
    addAgentToList(t.ann, helper.id, withHelper);
    const QString sharedWithBo = list(t.ann, "Ours");
    // Bo is a mere viewer: one other person on the list is enough to refuse the assignment,
    // whatever the role.
    inviteAccepted(t.ann, t.bo, QStringLiteral("bo@example.org"), "list_id", sharedWithBo, "viewer");
    const QString bosOwn = list(t.bo, "Bo's");
    // Ann may edit Bo's list, so she can create the to-do there. What is refused is bringing her
    // agent along.
    inviteAccepted(t.bo, t.ann, QStringLiteral("ann@example.org"), "list_id", bosOwn, "editor");
    const QString folderId = newId();
    // The folder has no other members, yet a list inside it is treated as shared.
    object(t.ann.post(QStringLiteral("/shared_folders"), JSONValue::object({{"id", folderId}, {"revision", 0}, {"title", "Home"},
                                                             {"membership_id", newId()}, {"sidebar_position", "a7"}})));
    const QString foldered = newId();
    object(t.ann.post(QStringLiteral("/lists"), JSONValue::object({{"id", foldered}, {"revision", 0}, {"title", "In a folder"},
                                                    {"position", "a1"}, {"is_inbox", false}, {"shared_folder_id", folderId}})));

    struct Case {
        const char* name;
        SyncTestClient* who;
        QString listId;
        QString agentId;
        bool put; // assign on an update, else on the create
        int status;
    };
    // The first two succeed on the two ways an assignee can be set, update and create. The other
    // four fail on the update, so their to-dos exist but stay unassigned. The case with Bo turns
    // the roles round: the list is his own, but the agent is Ann's.
    const Case cases[] = {
        {"a list of the owner's alone", &t.ann, alone, t.agent.id, true, 200},
        {"one with another own agent, on the create", &t.ann, withHelper, t.agent.id, false, 200},
        {"a list shared with a person", &t.ann, sharedWithBo, t.agent.id, true, 422},
        {"someone else's list", &t.ann, bosOwn, t.agent.id, true, 422},
        {"another's agent on one's own list", &t.bo, bosOwn, t.agent.id, true, 422},
        {"a list in a shared folder", &t.ann, foldered, t.agent.id, true, 422},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString taskId = newId();
        JSONValue body = SyncTestClient::taskBody(taskId, c.listId, QStringLiteral("Sort the photos"));
        if (!c.put)
            body = with(body, {{"assignee_id", c.agentId}});
        HttpResult r = c.who->post(QStringLiteral("/tasks"), body);
        // With put set, the create carries no assignee and has to succeed even where the
        // assignment will be refused; otherwise the create itself is what the case judges.
        ASSERT_EQ(r.status, c.put ? 200 : c.status) << r.raw.toStdString();
        // Builds on the object the create returned, so the update changes nothing but the
        // assignee.
        if (c.put)
            r = c.who->put(QStringLiteral("/tasks/") + taskId, with(at(r.body, "object"), {{"assignee_id", c.agentId}}));
        EXPECT_EQ(r.status, c.status) << r.raw.toStdString();
        const bool agentReads = !items(t.agent.client->getIds(QStringLiteral("/tasks"), {taskId}).body, "objects").empty();
        // Reading the to-do shows whether the agent got onto the list. A refused assignment must
        // leave it without access, not just answer 422.
        EXPECT_EQ(agentReads, c.status == 200);
    }
    // The membership came with the change: an editor, accepted, invited by the owner.
    QUrlQuery q;
    // Looks at the first case's list, where the assignment came by an update.
    q.addQueryItem(QStringLiteral("list_id"), alone);
    QStringList members;
    for (const JSONValue& m : items(t.ann.get(QStringLiteral("/list_memberships"), q).body, "objects")) {
        if (textAt(m, "user_id") == t.agent.id)
            members << textAt(m, "role") + QLatin1Char(' ') + textAt(m, "status") + QLatin1Char(' ') + textAt(m, "invited_by_id");
    }
    // Comparing the whole list of rows also rules out a second membership for the agent.
    EXPECT_EQ(members, QStringList{"editor accepted " + t.ann.userId});
}

} // namespace
} // namespace tf::server
