// Invitations waiting for me, and an agent's work items, as agents read them.

#include "core/agents/MCPAnswers.h"

#include "testing/agents/JSONTesting.h"
#include "testing/agents/MCPAccount.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// The object with its "id" set, for ids made at fixed instants.
JSONValue withID(const char* text, const QString& id, const char* key = "id")
{
    // Parses the fixed part first and sets the id afterwards, because ids from at() are computed
    // and cannot stand in the JSON literal.
    JSONValue::Object object = *json(text).objectValue();
    object[QString::fromLatin1(key)] = id;
    return object;
}

using MCPAnswersInvitationsTest = MCPAccount;

TEST_F(MCPAnswersInvitationsTest, WaitingInvitationsOldestFirstWhateverTheirKind)
{
    // The kinds alternate as list, folder, list, so the order can only come from sorting both
    // together: July 2024, then 10 and 20 November 2026. The rows also cover the three inviter
    // cases: none recorded gives null, u-ghost is not a stored user and gives "Someone" but keeps
    // the id, and a stored user gives the name.
    const JSONValue::Array expected{
        json(R"({"id": "0190b6d2-8a3c-7000-8000-000000000000", "kind": "list", "title": "Inbox",
            "list_id": "l-theirs", "folder_id": null, "role": "editor", "invited_by": null, "invited_by_id": null,
            "invited_at": "2024-07-15T14:36:09.660Z"})"),
        withID(R"({"kind": "folder", "title": "Club", "list_id": null, "folder_id": "f-club", "role": "editor",
            "invited_by": "Someone", "invited_by_id": "u-ghost", "invited_at": "2026-11-10T08:00:00.000Z"})",
            at(10, 8)),
        withID(R"({"kind": "list", "title": "Book club", "list_id": "l-club", "folder_id": null, "role": "viewer",
            "invited_by": "Ann", "invited_by_id": "u-ann", "invited_at": "2026-11-20T08:00:00.000Z"})",
            at(20, 8)),
    };
    EXPECT_EQ(JSONValue(answers().invitations()), JSONValue(expected));
}

TEST_F(MCPAnswersInvitationsTest, AnIDWithoutATimeHasNoInvitationTime)
{
    // Replaces the folder invitation's id with text that is no UUID, so no time can be read from
    // it.
    store.write([](sql::Handle& h) {
        h.query(QStringLiteral("UPDATE folder_memberships SET id = 'zz-not-hex' WHERE shared_folder_id = 'f-club'"));
    });
    const JSONValue::Array invitations = answers().invitations();
    ASSERT_EQ(invitations.size(), 3u);
    // The changed invitation is now last, since "z" sorts after the "0" that begins the other ids.
    // It is still listed, with its id unchanged and a null time.
    EXPECT_EQ(invitations.back()[QStringLiteral("invited_at")], JSONValue());
    EXPECT_EQ(invitations.back()[QStringLiteral("id")], JSONValue("zz-not-hex"));
}

// Each item below takes another path through workItem(): to-do stored or not, comment stored or
// not, and comment text present or not.
TEST_F(MCPAnswersInvitationsTest, WorkItemsFillFromTheStoredToDoAndComment)
{
    // The id of a comment in the test account with the text "plan 149", written on 5 November at
    // 08:00.
    const QString storedComment = at(5, 8, 0, 0, 149);
    AgentWorkItem assigned;
    assigned.taskID = "t-plan";
    assigned.title = "Plan the route";
    assigned.list = "Trip";
    assigned.trigger = "assigned";
    assigned.reason = "assigned to you";
    assigned.sessionURL = "https://chat.example.com/s/1";
    // Neither the to-do nor a comment id is known, so the answer rests on the item alone and the
    // comment's author falls back to "Someone".
    AgentWorkItem unknown;
    unknown.taskID = "t-gone";
    unknown.title = "Gone";
    unknown.trigger = "comment:x";
    unknown.comment = "hi";
    // The same to-do with a stored comment added. This moves "at" from the assignment on 30
    // November to the comment's time on 5 November.
    AgentWorkItem mentioned = assigned;
    mentioned.trigger = "comment:" + storedComment;
    mentioned.comment = "plan 149";
    mentioned.commentID = storedComment;
    mentioned.sessionURL.reset();
    // The to-do is stored but the comment is not, so the text and the author's name come from the
    // item, and "at" is null.
    AgentWorkItem lost;
    lost.taskID = "t-pack";
    lost.title = "Pack bags";
    lost.trigger = "comment:c-missing";
    lost.comment = "ping";
    lost.commentAuthor = "Ann";
    lost.commentID = "c-missing";
    // Has a comment id but no text. The stored record still fills "comment", with its own author
    // instead of the item's "Ann", while "at" looks to the to-do, which has no assignment time
    // here.
    AgentWorkItem silent = lost;
    silent.comment.reset();
    silent.commentID = storedComment;

    // The author reads "Someone" because u-ghost is not among the stored users, yet the author's
    // id is kept.
    const JSONValue storedJSON = withID(R"({"author": "Someone", "author_id": "u-ghost", "text": "plan 149",
        "created_at": "2026-11-05T08:00:00.000Z", "edited_at": null})", storedComment);
    JSONValue::Object withComment = *json(R"({"task_id": "t-plan", "title": "Plan the route", "list": "Trip",
        "list_id": "l-trip", "due_date": "2026-12-06", "task_created_at": "2026-11-29T10:00:00.123Z",
        "reason": "assigned to you", "at": "2026-11-05T08:00:00.000Z", "session_url": null})").objectValue();
    // Trigger and comment both hold the computed comment id, so they are added after parsing.
    withComment[QStringLiteral("trigger")] = mentioned.trigger;
    withComment[QStringLiteral("comment")] = storedJSON;
    JSONValue::Object silentJSON = *json(R"({"task_id": "t-pack", "title": "Pack bags", "list": null,
        "list_id": "l-trip", "due_date": "2026-12-05", "task_created_at": null, "trigger": "comment:c-missing",
        "reason": "", "at": null, "session_url": null})").objectValue();
    // The same comment object as in the case before: a stored record is shown alike with or
    // without text in the item.
    silentJSON[QStringLiteral("comment")] = storedJSON;

    struct Case {
        const char* what;
        AgentWorkItem item;
        JSONValue expected;
    };
    const Case cases[] = {
        {"assigned", assigned, json(R"({"task_id": "t-plan", "title": "Plan the route", "list": "Trip",
            "list_id": "l-trip", "due_date": "2026-12-06", "task_created_at": "2026-11-29T10:00:00.123Z",
            "trigger": "assigned", "reason": "assigned to you", "at": "2026-11-30T08:00:00.000Z", "comment": null,
            "session_url": "https://chat.example.com/s/1"})")},
        {"to-do not stored", unknown, json(R"({"task_id": "t-gone", "title": "Gone", "list": null, "list_id": null,
            "due_date": null, "task_created_at": null, "trigger": "comment:x", "reason": "", "at": null,
            "comment": {"id": null, "author": "Someone", "author_id": null, "text": "hi", "created_at": null,
            "edited_at": null}, "session_url": null})")},
        {"stored comment", mentioned, withComment},
        {"comment not stored", lost, json(R"({"task_id": "t-pack", "title": "Pack bags", "list": null,
            "list_id": "l-trip", "due_date": "2026-12-05", "task_created_at": null, "trigger": "comment:c-missing",
            "reason": "", "at": null, "comment": {"id": "c-missing", "author": "Ann", "author_id": null,
            "text": "ping", "created_at": null, "edited_at": null}, "session_url": null})")},
        // Without a comment text the time is the assignment's, even with the record.
        {"record without text", silent, silentJSON},
    };
    // One object serves all the cases, since workItem() changes nothing in it.
    const MCPAnswers made = answers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(made.workItem(c.item), c.expected);
    }
}

} // namespace
} // namespace tf::testing
