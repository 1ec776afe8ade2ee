/*
 * Runs test clients against a harness and checks that a write made by one user reaches the open
 * sockets as "change" messages whose revisions are exactly one step ahead of those held. The usual
 * path is to open the sockets, read the current revisions over HTTP, write, then take the next
 * change from each socket and compare. The sockets must be open before the write, and a baseline
 * is good for one change only, so it is read again or counted up after each write. Stale, repeated
 * and refused writes are covered as well, over both HTTP and the socket.
 */
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace tf::server {
namespace {

using namespace testing;

// type/id → revision, from a message's "revisions".
std::map<QString, std::int64_t> entries(const JSONValue& message)
{
    std::map<QString, std::int64_t> out;
    // An entry of type "task", id "x" and revision 2 becomes "task/x" → 2. A key that came twice
    // would keep its last revision only.
    for (const JSONValue& e : items(message, "revisions"))
        out[textAt(e, "type") + QLatin1Char('/') + textAt(e, "id")] = revisionOf(e);
    return out;
}

// Finds an object by id alone, whatever its type, and gives -1 when none has it. Expecting
// revision 1 from it therefore also proves that the object is there. The value passed must be an
// array.
std::int64_t revisionIn(const JSONValue& objects, const QString& id)
{
    for (const JSONValue& o : *objects.arrayValue()) {
        if (textAt(o, "id") == id)
            return revisionOf(o);
    }
    return -1;
}

// The baseline that expectOneStep adds one to: the revisions of a user's root, of one list and of
// the user's membership of that list.
struct Held {
    QString rootId;
    std::int64_t root = 0;
    QString membershipId;
    std::int64_t membership = 0;
    std::int64_t list = 0;
};

// What a device holds after a walk of its inbox.
Held walkInbox(SyncTestClient& c, const QString& inbox)
{
    Held held;
    const JSONValue root = c.root();
    held.rootId = textAt(root, "id");
    held.root = revisionOf(root);
    for (const JSONValue& m : items(c.get(QStringLiteral("/list_memberships")).body, "objects")) {
        // The user may be a member of several lists, so the row is picked by its list. Without a
        // match the id stays empty, and expectOneStep then looks for an entry under a key without
        // an id.
        if (textAt(m, "list_id") == inbox) {
            held.membershipId = textAt(m, "id");
            held.membership = revisionOf(m);
        }
    }
    held.list = revisionIn(at(c.getIds(QStringLiteral("/lists"), {inbox}).body, "objects"), inbox);
    return held;
}

// The message applies in place on a device holding `held`: root, list and
// membership exactly one step ahead, and the entries named.
void expectOneStep(const JSONValue& message, const Held& held, const QString& inbox)
{
    // Entries are read with at(), which throws when a key is missing, so an absent entry fails the
    // test as a wrong one does. Further entries are not looked at here, which is why callers check
    // the task's entry themselves.
    const auto e = entries(message);
    EXPECT_EQ(e.at(QStringLiteral("root/") + held.rootId), held.root + 1);
    EXPECT_EQ(e.at(QStringLiteral("list/") + inbox), held.list + 1);
    EXPECT_EQ(e.at(QStringLiteral("list_membership/") + held.membershipId), held.membership + 1);
}

// Follows one to-do through its creation, an edit, a stale edit, a retried create, an edit without
// effect and its deletion. The steps build on each other: the task stands at revision 1 after the
// create and at 2 from the edit until it is deleted.
TEST(LiveChange, ATodoOfOneDeviceArrivesAtTheOtherOneStepAhead)
{
    Harness h;
    SyncTestClient a(h, QStringLiteral("ann@example.org"));
    SyncTestClient b(h, QStringLiteral("ann@example.org"));
    // Two clients with the same address must be two devices of one user, or they would share
    // neither inbox nor root.
    ASSERT_EQ(a.userId, b.userId);
    const QString inbox = a.inboxId();
    a.socket();
    b.socket();
    Held held = walkInbox(b, inbox);

    const QString taskId = newId();
    const HttpResult created = a.createTask(taskId, inbox, QStringLiteral("Milk"));
    ASSERT_EQ(created.status, 200) << created.raw.toStdString();
    EXPECT_EQ(revisionOf(at(created.body, "object")), 1);
    EXPECT_EQ(at(created.body, "changes"), JSONValue(JSONValue::Array{})); // no root, no container bumps
    EXPECT_EQ(textAt(at(created.body, "object"), "created_by_id"), a.userId);

    // The device that made the change is told too. Both messages are compared with what B held, as
    // root, list and membership belong to the user and not to the device.
    for (SyncTestClient* device : {&a, &b}) {
        auto message = device->nextChange();
        ASSERT_TRUE(message);
        expectOneStep(*message, held, inbox);
        EXPECT_EQ(entries(*message).count(QStringLiteral("task/") + taskId), 0u); // new to the device: no entry
        EXPECT_EQ(revisionIn(at(*message, "objects"), taskId), 1);
    }
    // The create moved root, list and membership on by one. Against the old baseline the next
    // message would be two steps ahead.
    held = walkInbox(b, inbox);

    // An edit: the task's entry is one step ahead of what B holds.
    JSONValue body = with(SyncTestClient::taskBody(taskId, inbox, QStringLiteral("Oat milk")), {{"revision", 1}});
    // The body names revision 1, the one the edit is based on, and the accepted edit comes back as
    // 2.
    const HttpResult renamed = a.put(QStringLiteral("/tasks/") + taskId, body);
    ASSERT_EQ(renamed.status, 200) << renamed.raw.toStdString();
    EXPECT_EQ(revisionOf(at(renamed.body, "object")), 2);
    auto message = b.nextChange();
    ASSERT_TRUE(message);
    expectOneStep(*message, held, inbox);
    EXPECT_EQ(entries(*message).at(QStringLiteral("task/") + taskId), 2);
    ASSERT_TRUE(a.nextChange());

    // A stale edit gets the current object to merge.
    const HttpResult stale = b.put(QStringLiteral("/tasks/") + taskId,
        with(SyncTestClient::taskBody(taskId, inbox, QStringLiteral("Soy milk")), {{"revision", 1}}));
    // B's edit is still based on revision 1 while the task stands at 2, so it is refused, and "Soy
    // milk" must not show up in the object sent back.
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(textAt(stale.body, "error"), QStringLiteral("conflict"));
    EXPECT_EQ(textAt(at(stale.body, "current"), "title"), QStringLiteral("Oat milk"));
    EXPECT_EQ(revisionOf(at(stale.body, "current")), 2);

    // A retried create and an edit that changes nothing: success, no change.
    const std::int64_t rootBefore = a.rootRevision();
    // The retry carries the first title, "Milk", but the answer is the task as it is now: a
    // repeated create must not undo the later edit.
    const HttpResult again = a.createTask(taskId, inbox, QStringLiteral("Milk"));
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(textAt(at(again.body, "object"), "title"), QStringLiteral("Oat milk"));
    EXPECT_EQ(at(again.body, "changes"), JSONValue(JSONValue::Array{}));
    // The body still says "Oat milk" and is now based on revision 2, so nothing differs and the
    // revision stays at 2.
    const HttpResult same = a.put(QStringLiteral("/tasks/") + taskId, with(body, {{"revision", 2}}));
    EXPECT_EQ(same.status, 200);
    EXPECT_EQ(revisionOf(at(same.body, "object")), 2);
    // An unmoved root shows that neither request counted as a change, since each real change
    // raises it by one.
    EXPECT_EQ(a.rootRevision(), rootBefore);

    // Another user's create of the same id, and the id of a deleted to-do.
    SyncTestClient other(h, QStringLiteral("oz@example.org"));
    // The other user names their own inbox, so the refusal comes from the id and not from a list
    // they cannot reach.
    EXPECT_EQ(textAt(other.createTask(taskId, other.inboxId(), QStringLiteral("x")).body, "error"),
        QStringLiteral("id_taken"));
    // The delete names revision 2, the current one. The create that follows is the same call that
    // succeeded as a retry while the task existed; now the id stays used up.
    ASSERT_EQ(a.del(QStringLiteral("/tasks/") + taskId, 2).status, 200);
    const HttpResult gone = a.createTask(taskId, inbox, QStringLiteral("Milk"));
    EXPECT_EQ(gone.status, 404);
    EXPECT_EQ(textAt(gone.body, "error"), QStringLiteral("gone"));
}

// Rows new to a device get no entry (one would send it walking); a
// container it held before gets one, one step ahead.
TEST(LiveChange, NewContainersReachTheOtherDeviceWithoutEntries)
{
    struct Case {
        const char* name;
        bool inFolder; // a list created in a shared folder the devices already hold
    };
    // A personal list comes with a membership of its own, which is checked below; a list in a
    // shared folder instead moves the folder and the folder membership.
    for (const Case& c : {Case{"personal list", false}, Case{"list in a shared folder", true}}) {
        SCOPED_TRACE(c.name);
        Harness h;
        SyncTestClient a(h, QStringLiteral("ann@example.org"));
        SyncTestClient b(h, QStringLiteral("ann@example.org"));
        const QString folderId = newId();
        const QString folderMembershipId = newId();
        if (c.inFolder) {
            ASSERT_EQ(a.post(QStringLiteral("/shared_folders"),
                           JSONValue::object({{"id", folderId}, {"revision", 0}, {"title", "House"},
                               {"membership_id", folderMembershipId}, {"sidebar_position", "a7"}}))
                          .status,
                200);
        }
        // The socket opens after the folder was made, so the first change read from it is the one
        // for the new list.
        b.socket();
        const JSONValue root = b.root();
        // The full set of entries the message may carry, worked out before the write. A root held
        // at 7 is expected at 8.
        std::map<QString, std::int64_t> expected {{QStringLiteral("root/") + textAt(root, "id"), revisionOf(root) + 1}};
        if (c.inFolder) {
            const auto folder = items(b.getIds(QStringLiteral("/shared_folders"), {folderId}).body, "objects");
            const auto membership = items(b.getIds(QStringLiteral("/folder_memberships"), {folderMembershipId}).body, "objects");
            ASSERT_EQ(folder.size(), 1u);
            ASSERT_EQ(membership.size(), 1u);
            // The devices already hold the folder and its membership, so these two are expected as
            // entries, each one above the revision just read.
            expected[QStringLiteral("shared_folder/") + folderId] = revisionOf(folder.front()) + 1;
            expected[QStringLiteral("folder_membership/") + folderMembershipId] = revisionOf(membership.front()) + 1;
        }

        const QString listId = newId();
        const HttpResult created = c.inFolder
            ? a.post(QStringLiteral("/lists"), JSONValue::object({{"id", listId}, {"revision", 0}, {"title", "Kitchen"},
                                                   {"position", "a0"}, {"is_inbox", false}, {"shared_folder_id", folderId}}))
            : a.createList(listId, QStringLiteral("Trip"));
        ASSERT_EQ(created.status, 200) << created.raw.toStdString();
        auto message = b.nextChange();
        ASSERT_TRUE(message);
        EXPECT_EQ(revisionIn(at(*message, "objects"), listId), 1);
        // The test does not choose the membership's id, so the row is looked up by its type and
        // list. It is as new as the list and also starts at revision 1.
        if (!c.inFolder) {
            QString membershipId;
            for (const JSONValue& o : items(*message, "objects")) {
                if (textAt(o, "type") == QStringLiteral("list_membership") && textAt(o, "list_id") == listId)
                    membershipId = textAt(o, "id");
            }
            ASSERT_FALSE(membershipId.isEmpty());
            EXPECT_EQ(revisionIn(at(*message, "objects"), membershipId), 1);
        }
        // The whole maps are compared, so an extra entry for the new list or its membership fails
        // just as a missing one does. The personal list allows one entry, the list in a folder
        // three.
        EXPECT_EQ(entries(*message), expected);
    }
}

// Sends requests as events on the user's topic and compares the outcome with the same calls over
// HTTP.
TEST(LiveChange, PushesOverTheSocketAnswerAsOverRest)
{
    Harness h;
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    const QString inbox = ann.inboxId();
    const QString taskId = newId();
    // Wraps a request in a "request" event and returns the reply's payload, with "status" and
    // "response". On success "response" is the body itself; on an error it holds the HTTP status
    // and the body under names of their own.
    auto request = [&](const char* method, const QString& path, const JSONValue& params) {
        return ann.socket().call(QStringLiteral("user:") + ann.userId, QStringLiteral("request"),
            JSONValue::object({{"method", method}, {"path", path}, {"params", params}}));
    };
    const JSONValue created = request("POST", QStringLiteral("/tasks"), SyncTestClient::taskBody(taskId, inbox, QStringLiteral("Tea")));
    EXPECT_EQ(at(created, "status"), JSONValue("ok"));
    EXPECT_EQ(revisionOf(at(at(created, "response"), "object")), 1);
    // The change follows its reply, to the acting socket too.
    auto message = ann.nextChange();
    ASSERT_TRUE(message);
    EXPECT_EQ(revisionIn(at(*message, "objects"), taskId), 1);

    // The task stands at revision 1, so an edit based on 5 is a conflict too: a revision must
    // match, not merely be recent enough.
    const JSONValue stale = request("PUT", QStringLiteral("/tasks/") + taskId,
        with(SyncTestClient::taskBody(taskId, inbox, QStringLiteral("Coffee")), {{"revision", 5}}));
    EXPECT_EQ(at(stale, "status"), JSONValue("error"));
    EXPECT_EQ(at(at(stale, "response"), "status"), JSONValue(409));
    // The refused edit left the task as it was, so the same edit over HTTP meets the same state
    // and the two bodies can be compared whole.
    const HttpResult rest = ann.put(QStringLiteral("/tasks/") + taskId,
        with(SyncTestClient::taskBody(taskId, inbox, QStringLiteral("Coffee")), {{"revision", 5}}));
    EXPECT_EQ(at(at(stale, "response"), "body"), rest.body);

    const JSONValue listed = request("GET", QStringLiteral("/tasks"), JSONValue::object({{"ids", JSONValue::array({taskId})}}));
    EXPECT_EQ(at(listed, "response"), ann.getIds(QStringLiteral("/tasks"), {taskId}).body);
}

// Each socket's frames go out as soon as they are written: the writer's
// reply must still come before its own change, and every device must see
// the changes in commit order.
TEST(LiveChange, TheWritersReplyComesFirstAndEveryDeviceSeesCommitOrder)
{
    Harness h;
    std::vector<std::unique_ptr<SyncTestClient>> devices;
    for (int i = 0; i < 4; ++i)
        devices.push_back(std::make_unique<SyncTestClient>(h, QStringLiteral("ann@example.org")));
    // The clients are held by pointer, so this reference does not depend on where the vector keeps
    // its elements.
    SyncTestClient& writer = *devices.front();
    const QString topic = QStringLiteral("user:") + writer.userId;
    const QString inbox = writer.inboxId();
    for (auto& d : devices)
        d->socket();

    std::vector<QString> taskIds;
    for (int n = 0; n < 3; ++n) {
        taskIds.push_back(newId());
        const JSONValue params = JSONValue::object({{"method", "POST"}, {"path", "/tasks"},
            {"params", SyncTestClient::taskBody(taskIds.back(), inbox, QStringLiteral("Step"))}});
        // Sent without waiting for an answer, so the three requests can be under way together. The
        // references "w0" to "w2" tell their replies apart later.
        writer.socket().sendText(QString::fromUtf8(
            JSONValue::array({JSONValue(), QStringLiteral("w%1").arg(n), topic, "request", params}).serialize()));
    }
    // The writer's socket, in the order its frames came: each reply, then
    // the change it announced.
    std::deque<JSONValue>& frames = writer.socket().received;
    // Three requests bring six frames, a reply and a change for each. A closed socket ends the
    // wait early, and the comparison below then fails on what is missing.
    spinUntil([&] { return frames.size() >= 2 * taskIds.size() || writer.socket().closed; });
    std::vector<QString> seen;
    // A frame is [join_ref, ref, topic, event, payload]: a reply is noted by its reference at
    // index 1, a change by the new tasks found in its payload at index 4.
    for (const JSONValue& frame : frames) {
        const JSONValue::Array& items = *frame.arrayValue();
        if (items[3] == JSONValue("phx_reply"))
            seen.push_back(items[1].stringValue().value_or(QString()));
        else if (items[3] == JSONValue("change")) {
            for (const QString& taskId : taskIds) {
                if (revisionIn(at(items[4], "objects"), taskId) == 1)
                    seen.push_back(taskId);
            }
        }
    }
    // With one list for both kinds of frame, a change ahead of its own reply, or a later reply
    // ahead of an earlier change, shows up as a wrong order.
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("w0"), taskIds[0], QStringLiteral("w1"), taskIds[1],
                        QStringLiteral("w2"), taskIds[2]}));
    // Starts at 1 because the writer's own frames were checked above.
    for (std::size_t d = 1; d < devices.size(); ++d) {
        SCOPED_TRACE(d);
        for (const QString& taskId : taskIds) {
            // Each device must get one change per task in the order sent; merged or swapped
            // changes would leave a task without its revision 1 in the message read for it.
            auto change = devices[d]->nextChange();
            ASSERT_TRUE(change);
            EXPECT_EQ(revisionIn(at(*change, "objects"), taskId), 1);
        }
    }
}

// Two users take turns on one task in a shared list. Each has a root of their own, which must move
// by exactly one with every step, whoever acts.
TEST(LiveChange, RevisionsStayOneStepAheadOverASequenceSeenByTwoUsers)
{
    Harness h;
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    SyncTestClient bo(h, QStringLiteral("bo@example.org"));
    const QString listId = newId();
    ASSERT_EQ(ann.createList(listId, QStringLiteral("Trip")).status, 200);
    const HttpResult invited = ann.post(QStringLiteral("/list_memberships"),
        JSONValue::object({{"id", newId()}, {"list_id", listId}, {"email", "bo@example.org"}, {"role", "editor"}}));
    ASSERT_EQ(invited.status, 200) << invited.raw.toStdString();
    const JSONValue invitation = at(invited.body, "object");
    // Bo accepts by sending the whole membership back with only its status changed. Until then he
    // could not edit the list's tasks.
    ASSERT_EQ(bo.put(QStringLiteral("/list_memberships/") + textAt(invitation, "id"),
                  with(invitation, {{"status", "accepted"}}))
                  .status,
        200);
    // The sockets and the root revisions come after the sharing is settled, so that the first
    // change read from each is the one of the first step.
    ann.socket();
    bo.socket();
    std::int64_t annRoot = ann.rootRevision();
    std::int64_t boRoot = bo.rootRevision();

    const QString taskId = newId();
    struct Step {
        SyncTestClient* actor;
        const char* title;
    };
    const Step steps[] = {{&ann, "One"}, {&bo, "Two"}, {&ann, "Three"}, {&bo, "Four"}};
    std::int64_t taskRevision = 0;
    // At revision 0 the task does not exist yet and the step creates it; later steps edit it from
    // the revision the step before left, whichever user made it.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.title);
        const JSONValue body = with(SyncTestClient::taskBody(taskId, listId, QString::fromLatin1(step.title)),
            {{"revision", JSONValue(taskRevision)}});
        const HttpResult r = taskRevision == 0 ? step.actor->post(QStringLiteral("/tasks"), body)
                                               : step.actor->put(QStringLiteral("/tasks/") + taskId, body);
        ASSERT_EQ(r.status, 200) << r.raw.toStdString();
        ++taskRevision;
        // The roots are passed by pointer so that their counts last from step to step. If Ann's
        // starts at 5, her four messages must say 6, 7, 8 and 9.
        for (auto [client, root] : {std::pair{&ann, &annRoot}, std::pair{&bo, &boRoot}}) {
            auto message = client->nextChange();
            ASSERT_TRUE(message);
            const auto e = entries(*message);
            EXPECT_EQ(e.at(QStringLiteral("root/") + textAt(client->root(), "id")), ++*root);
            // The task is new to both with the first message, so an entry is required only from
            // the second step on.
            if (taskRevision > 1) {
                EXPECT_EQ(e.at(QStringLiteral("task/") + taskId), taskRevision);
            }
            EXPECT_EQ(revisionIn(at(*message, "objects"), taskId), taskRevision);
        }
    }
}

// Takes one member from pending invitation through viewer to removal, checking at each stage what
// they can read, change and receive.
TEST(LiveChange, SharingRightsPendingInviteesAndRemovedMembers)
{
    Harness h;
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    SyncTestClient vic(h, QStringLiteral("vic@example.org"));
    const QString listId = newId();
    ASSERT_EQ(ann.createList(listId, QStringLiteral("Garden")).status, 200);
    const QString taskId = newId();
    ASSERT_EQ(ann.createTask(taskId, listId, QStringLiteral("Dig")).status, 200);

    const HttpResult invited = ann.post(QStringLiteral("/list_memberships"),
        JSONValue::object({{"id", newId()}, {"list_id", listId}, {"email", "vic@example.org"}, {"role", "viewer"}}));
    ASSERT_EQ(invited.status, 200) << invited.raw.toStdString();
    const JSONValue invitation = at(invited.body, "object");
    EXPECT_EQ(textAt(invitation, "status"), QStringLiteral("pending"));
    // Inviting reports the new membership as its only change, with no rows for the list or the
    // root.
    EXPECT_EQ(at(invited.body, "changes"), JSONValue::array({invitation}));

    // Pending: the list row and its members, none of its content.
    EXPECT_EQ(at(vic.getIds(QStringLiteral("/lists"), {listId}).body, "objects").arrayValue()->size(), 1u);
    const HttpResult children = vic.get(QStringLiteral("/lists/") + listId + QStringLiteral("/children"));
    ASSERT_EQ(children.status, 200);
    // Ann and the still pending Vic both count as members.
    EXPECT_EQ(at(children.body, "members").arrayValue()->size(), 2u);
    const JSONValue revisions = at(children.body, "revisions");
    // All eight kinds are listed even though each must be empty, so a pending member gets an
    // answer of the usual shape.
    EXPECT_EQ(revisions.objectValue()->size(), 8u);
    const JSONValue::Object kinds = *revisions.objectValue();
    for (const auto& [kind, list] : kinds)
        EXPECT_TRUE(list.arrayValue()->empty()) << kind.toStdString();
    // Asking for a hidden task by id is no error; it is just left out of the answer.
    EXPECT_TRUE(at(vic.getIds(QStringLiteral("/tasks"), {taskId}).body, "objects").arrayValue()->empty());
    EXPECT_EQ(vic.socket().join(QStringLiteral("list:") + listId), JSONValue::object({{"status", "error"},
        {"response", JSONValue::object({{"reason", "unauthorized"}})}}) );
    // Drops the frames so far, so that the scan further down sees only what came after this point.
    vic.socket().received.clear();
    // A change of content reaches no pending member.
    const HttpResult edited = ann.put(QStringLiteral("/tasks/") + taskId,
        with(SyncTestClient::taskBody(taskId, listId, QStringLiteral("Dig deep")), {{"revision", 1}}));
    ASSERT_EQ(edited.status, 200);

    // Only the invitee accepts.
    EXPECT_EQ(ann.put(QStringLiteral("/list_memberships/") + textAt(invitation, "id"),
                  with(invitation, {{"status", "accepted"}}))
                  .status,
        403);
    ASSERT_EQ(vic.put(QStringLiteral("/list_memberships/") + textAt(invitation, "id"),
                  with(invitation, {{"status", "accepted"}}))
                  .status,
        200);
    // The task that was left out while pending is readable as soon as the invitation is accepted.
    EXPECT_EQ(at(vic.getIds(QStringLiteral("/tasks"), {taskId}).body, "objects").arrayValue()->size(), 1u);
    // Goes through every frame since the clearing above. Changes may be among them, but none may
    // carry a task.
    for (const auto& frame : vic.socket().received) {
        const JSONValue payload = (*frame.arrayValue())[4];
        if ((*frame.arrayValue())[3] == JSONValue("change")) {
            for (const JSONValue& o : items(payload, "objects"))
                EXPECT_NE(textAt(o, "type"), QStringLiteral("task")) << "content sent while pending";
        }
    }

    // A viewer changes nothing; a same-valued PUT is no change at all.
    const JSONValue task = at(vic.getIds(QStringLiteral("/tasks"), {taskId}).body, "objects").arrayValue()->front();
    // The task was just read and carries its current revision, so the 403 is about the role and
    // not a conflict.
    EXPECT_EQ(vic.put(QStringLiteral("/tasks/") + taskId, with(task, {{"title", "Mine now"}})).status, 403);
    EXPECT_EQ(vic.put(QStringLiteral("/tasks/") + taskId, task).status, 200);
    EXPECT_EQ(vic.createTask(newId(), listId, QStringLiteral("Weed")).status, 403);
    EXPECT_EQ(vic.del(QStringLiteral("/tasks/") + taskId, revisionOf(task)).status, 403);
    // Here the wrong revision decides: with 100 a viewer gets 409 and not 403.
    EXPECT_EQ(vic.del(QStringLiteral("/lists/") + listId, 100).status, 409);

    // Removed: the list topic is closed on the member's socket.
    ASSERT_EQ(at(vic.socket().join(QStringLiteral("list:") + listId), "status"), JSONValue("ok"));
    // Accepting changed the membership, so the revision in the invitation is out of date; the
    // delete needs the one read now.
    const JSONValue accepted = at(vic.getIds(QStringLiteral("/list_memberships"), {textAt(invitation, "id")}).body, "objects");
    const HttpResult removed = ann.del(QStringLiteral("/list_memberships/") + textAt(invitation, "id"),
        revisionOf(accepted.arrayValue()->front()));
    ASSERT_EQ(removed.status, 200) << removed.raw.toStdString();
    // The close is a push of its own and may come after the delete's reply, so the test waits for
    // it.
    EXPECT_TRUE(vic.socket().waitForPush(QStringLiteral("list:") + listId, QStringLiteral("phx_close")));
    EXPECT_TRUE(at(vic.getIds(QStringLiteral("/lists"), {listId}).body, "objects").arrayValue()->empty());
}

} // namespace
} // namespace tf::server
