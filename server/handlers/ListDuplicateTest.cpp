/*
 * Checks list duplication through the HTTP API: what is copied, how the title is chosen, how
 * repeats are answered and who is refused. The tests start from a list that Ann owns and Bo has
 * joined as editor, which lets them copy as someone who isn't the owner. Refusals are also checked
 * by their effects: the copy must be absent or the caller's root revision unchanged.
 */
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

#include <set>

namespace tf::server {
namespace {

using namespace testing;

QString duplicatePath(const QString& listId)
{
    return QStringLiteral("/lists/") + listId + QStringLiteral("/duplicate");
}

// The constructor creates the list and Bo's accepted membership. The to-do has only its id here; a
// test that needs it creates it.
struct SharedGarden {
    Harness h;
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    SyncTestClient bo{h, QStringLiteral("bo@example.org")};
    QString list = newId();
    QString task = newId();
    SharedGarden()
    {
        ok(ann.createList(list, QStringLiteral("Garden")));
        inviteAccepted(ann, bo, QStringLiteral("bo@example.org"), "list_id", list, "editor");
    }
};

// Bo copies Ann's shared list: the to-dos keep what they say and their
// subtasks, but not comments, notes, the assignee or Ann's membership;
// the copy is Bo's alone.
TEST(ListDuplicate, CopiesToDosAndSubtasksIntoAPersonalList)
{
    SharedGarden s;
    JSONValue task = SyncTestClient::taskBody(s.task, s.list, QStringLiteral("Water roses"));
    // Sets many of the copied fields to values that are easy to recognise, so a field that was
    // forgotten shows up as a difference later on.
    task = with(task, {{"starred", true}, {"due_date", "2027-03-04"}, {"recurrence_type", "week"},
                          {"recurrence_interval", JSONValue(2)}, {"url", "https://example.org/roses"},
                          {"position", "a3"}, {"assignee_id", s.bo.userId}});
    ok(s.ann.post(QStringLiteral("/tasks"), task));
    // A completed to-do, to show that finished work is copied too and stays finished.
    const QString done = newId();
    ok(s.ann.post(QStringLiteral("/tasks"),
        with(SyncTestClient::taskBody(done, s.list, QStringLiteral("Buy seeds")), {{"completed", true}, {"position", "a1"}})));
    ok(s.ann.post(QStringLiteral("/subtasks"),
        JSONValue::object({{"id", newId()}, {"revision", 0}, {"task_id", s.task}, {"list_id", s.list},
            {"title", "Fetch the can"}, {"completed", true}, {"position", "a0"}})));
    // Exists so that the empty comment list checked on the copy means something.
    ok(s.ann.post(QStringLiteral("/comments"),
        JSONValue::object({{"id", newId()}, {"revision", 0}, {"task_id", s.task}, {"list_id", s.list}, {"text", "Soon"}})));

    const QString copy = newId();
    const JSONValue reply = ok(s.bo.post(duplicatePath(s.list), JSONValue::object({{"id", copy}})));
    EXPECT_EQ(textAt(at(reply, "object"), "id"), copy);

    // Reads the copy back as Bo, because the reply holds nothing but its id.
    const JSONValue::Array lists = items(ok(s.bo.getIds(QStringLiteral("/lists"), {copy})), "objects");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(textAt(lists[0], "title"), QStringLiteral("Garden (copy)"));
    EXPECT_EQ(at(lists[0], "is_inbox"), JSONValue(false));
    const JSONValue::Array members = items(ok(s.bo.get(QStringLiteral("/lists/") + copy + QStringLiteral("/children"))), "members");
    // The source has two members, the copy only the one who made it. Bo goes from editor there to
    // owner here.
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(textAt(members[0], "user_id"), s.bo.userId);
    EXPECT_EQ(textAt(members[0], "role"), QStringLiteral("owner"));
    EXPECT_EQ(textAt(members[0], "status"), QStringLiteral("accepted"));

    const JSONValue::Array tasks = childrenOf(s.bo, copy, "tasks", QStringLiteral("/tasks"));
    ASSERT_EQ(tasks.size(), 2u);
    // Picks the to-dos by title, so the test doesn't depend on the order in which they are
    // returned.
    const JSONValue roses = textAt(tasks[0], "title") == QLatin1String("Water roses") ? tasks[0] : tasks[1];
    const JSONValue seeds = textAt(tasks[0], "title") == QLatin1String("Water roses") ? tasks[1] : tasks[0];
    // The copy needs an id of its own; the source to-do keeps s.task.
    EXPECT_NE(textAt(roses, "id"), s.task);
    // Compares with the body Ann sent, so the values must survive both the first save and the
    // copying.
    for (const char* key : {"starred", "due_date", "recurrence_type", "recurrence_interval", "url", "position", "kind", "completed"})
        EXPECT_EQ(at(roses, key), at(task, key)) << key;
    // The source to-do was assigned to Bo, the very user who copies it, and even then the assignee
    // is dropped.
    EXPECT_TRUE(at(roses, "assignee_id").isNull());
    EXPECT_EQ(textAt(roses, "created_by_id"), s.bo.userId);
    EXPECT_EQ(at(seeds, "completed"), JSONValue(true));
    // completed and completed_at are copied as a pair, so the finished to-do also has its time.
    EXPECT_FALSE(at(seeds, "completed_at").isNull());

    const JSONValue::Array subtasks = childrenOf(s.bo, copy, "subtasks", QStringLiteral("/subtasks"));
    ASSERT_EQ(subtasks.size(), 1u);
    // Shows that the parent was translated: with the old task_id, the subtask would hang on a
    // to-do in Ann's list.
    EXPECT_EQ(textAt(subtasks[0], "task_id"), textAt(roses, "id"));
    EXPECT_EQ(textAt(subtasks[0], "title"), QStringLiteral("Fetch the can"));
    EXPECT_EQ(at(subtasks[0], "completed"), JSONValue(true));
    EXPECT_TRUE(childrenOf(s.bo, copy, "comments", QStringLiteral("/comments")).empty());
    // The source is as it was, and Ann does not see the copy.
    EXPECT_EQ(childrenOf(s.ann, s.list, "tasks", QStringLiteral("/tasks")).size(), 2u);
    // Sharing the source gives Ann no view of what Bo made from it.
    EXPECT_TRUE(items(ok(s.ann.getIds(QStringLiteral("/lists"), {copy})), "objects").empty());
}

TEST(ListDuplicate, TitleGivenDefaultAndCutToFit)
{
    SharedGarden s;
    // "é" as e and a combining accent: two code units, one character.
    const QString accented = QString(QStringLiteral("e\u0301")).repeated(255);
    // 253 x's and one accented letter make 254 characters. The default has room for 248, so the
    // cut falls among the x's.
    const QString long254 = QString(253, QLatin1Char('x')) + QStringLiteral("e\u0301");
    struct Case {
        const char* what;
        QString sourceTitle;
        // nullopt leaves the field out and an empty JSONValue sends null; both must lead to the
        // default title.
        std::optional<JSONValue> given;
        int status;
        QString expected;
    };
    // The limit is 255 characters and the suffix takes 7. A source title of 248 therefore fits
    // whole, 248 + 7 = 255, longer ones are cut to 248, and a given title of 256 is refused, not
    // cut.
    const std::vector<Case> cases = {
        {"given", QStringLiteral("Garden"), QStringLiteral("Veg patch"), 200, QStringLiteral("Veg patch")},
        {"given empty", QStringLiteral("Garden"), QStringLiteral(""), 200, QStringLiteral("")},
        {"null is the default", QStringLiteral("Garden"), JSONValue(), 200, QStringLiteral("Garden (copy)")},
        {"default at the limit", QString(248, QLatin1Char('y')), std::nullopt, 200,
            QString(248, QLatin1Char('y')) + QStringLiteral(" (copy)")},
        {"default cut by characters", accented, std::nullopt, 200,
            QString(QStringLiteral("e\u0301")).repeated(248) + QStringLiteral(" (copy)")},
        {"default cut before a cluster", long254, std::nullopt, 200,
            QString(248, QLatin1Char('x')) + QStringLiteral(" (copy)")},
        {"given too long", QStringLiteral("Garden"), QString(256, QLatin1Char('z')), 422, {}},
        {"given not text", QStringLiteral("Garden"), JSONValue(7), 422, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New ids for each case, so no request is taken for a repeat of an earlier one.
        const QString source = newId();
        ok(s.ann.createList(source, c.sourceTitle));
        const QString copy = newId();
        JSONValue::Object body{{QStringLiteral("id"), copy}};
        if (c.given)
            body[QStringLiteral("title")] = *c.given;
        const HttpResult r = s.ann.post(duplicatePath(source), JSONValue(std::move(body)));
        ASSERT_EQ(r.status, c.status) << r.raw.toStdString();
        // Looked up for refused requests as well: a bad title must leave no list behind.
        const JSONValue::Array lists = items(ok(s.ann.getIds(QStringLiteral("/lists"), {copy})), "objects");
        if (c.status != 200) {
            EXPECT_TRUE(lists.empty());
            continue;
        }
        ASSERT_EQ(lists.size(), 1u);
        EXPECT_EQ(textAt(lists[0], "title"), c.expected);
    }
}

// A lost reply makes the client send the same request again: it gets the
// same copy, and nothing more is made. Other uses of the id are refused.
TEST(ListDuplicate, RepeatedRequestAnswersTheSameCopy)
{
    SharedGarden s;
    ok(s.ann.createTask(s.task, s.list, QStringLiteral("Rake")));
    const QString copy = newId();
    const JSONValue body = JSONValue::object({{"id", copy}});
    ok(s.bo.post(duplicatePath(s.list), body));
    // Taken after the first copy, so it moves if the repeat records any change for Bo.
    const std::int64_t root = s.bo.rootRevision();
    const JSONValue again = ok(s.bo.post(duplicatePath(s.list), body));
    EXPECT_EQ(textAt(at(again, "object"), "id"), copy);
    EXPECT_EQ(s.bo.rootRevision(), root);
    // The list still has one to-do; copying the content twice would have given it two.
    EXPECT_EQ(childrenOf(s.bo, copy, "tasks", QStringLiteral("/tasks")).size(), 1u);

    // An ordinary list of Bo's. It serves as a different source in one case below and as an id
    // already in use in another.
    const QString other = newId();
    ok(s.bo.createList(other, QStringLiteral("Other")));
    const std::int64_t before = s.bo.rootRevision();
    struct Case {
        const char* what;
        SyncTestClient& caller;
        QString source;
        QString id;
        int status;
        const char* error;
    };
    // The first three ids are already in use. One copy has a different source, one belongs to
    // another user, and one list has no list_copies row at all. The last two fail the id's format
    // check before any lookup.
    const std::vector<Case> cases = {
        {"the same id from another source", s.bo, other, copy, 409, "id_taken"},
        {"the same id from another user", s.ann, s.list, copy, 409, "id_taken"},
        {"the id of a list made otherwise", s.bo, s.list, other, 409, "id_taken"},
        {"an id that is no UUID", s.bo, s.list, QStringLiteral("copy-1"), 422, ""},
        {"an upper-case UUID", s.bo, s.list, newId().toUpper(), 422, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HttpResult r = c.caller.post(duplicatePath(c.source), JSONValue::object({{"id", c.id}}));
        EXPECT_EQ(r.status, c.status) << r.raw.toStdString();
        // An empty error means that only the status is compared.
        if (*c.error) {
            EXPECT_EQ(textAt(r.body, "error"), QString::fromLatin1(c.error));
        }
    }
    // No refused request may have recorded a change for Bo.
    EXPECT_EQ(s.bo.rootRevision(), before);
}

TEST(ListDuplicate, NeedsReadAccess)
{
    SharedGarden s;
    SyncTestClient cal{s.h, QStringLiteral("cal@example.org")};
    SyncTestClient dee{s.h, QStringLiteral("dee@example.org")};
    // Dee is invited but never accepts, so she can see the list without being allowed to read it.
    ok(s.ann.post(QStringLiteral("/list_memberships"),
        JSONValue::object({{"id", newId()}, {"list_id", s.list}, {"email", "dee@example.org"}, {"role", "viewer"}})));
    struct Case {
        const char* what;
        SyncTestClient& caller;
        QString list;
        int status;
    };
    // A stranger gets the same 404 as for a list that doesn't exist, so the answer doesn't reveal
    // that it does. The pending member knows of the list already and gets a 403.
    const std::vector<Case> cases = {
        {"a stranger", cal, s.list, 404},
        {"a pending member", dee, s.list, 403},
        {"a list that is not there", s.bo, newId(), 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An unused id takes the request past the lookup for repeats and on to the access checks.
        const QString copy = newId();
        EXPECT_EQ(c.caller.post(duplicatePath(c.list), JSONValue::object({{"id", copy}})).status, c.status);
        // Asks as the refused caller, who would own the copy if one had been made.
        EXPECT_TRUE(items(ok(c.caller.getIds(QStringLiteral("/lists"), {copy})), "objects").empty());
    }
}

} // namespace
} // namespace tf::server
