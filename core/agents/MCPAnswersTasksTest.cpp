// To-dos as agents read them: one with its counts, and one in full.

#include "core/agents/MCPAnswers.h"

#include "platform/sql/SqlError.h"
#include "testing/agents/JSONTesting.h"
#include "testing/agents/MCPAccount.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

class MCPAnswersTasksTest : public MCPAccount {
protected:
    // The id must name a to-do that the account holds, because the result of the fetch is
    // dereferenced without a check.
    TaskRecord stored(const char* id) { return *store.fetch<TaskRecord>(QString::fromLatin1(id)); }
};

TEST_F(MCPAnswersTasksTest, AToDoAnswersEveryMemberFromItsRowAndTheAccount)
{
    // The expected text is parsed and serialized again, so its spacing and line breaks don't
    // matter, and a failure still shows both sides as text. The comments count is 150 although
    // detail answers only 100 of them: the count isn't bound by what is shown.
    EXPECT_EQ(answers().task(stored("t-plan")).serialize().toStdString(), json(R"({
        "id": "t-plan", "title": "Plan the route", "kind": "todo", "list": "Trip", "list_id": "l-trip",
        "position": "a1", "completed": false, "completed_at": null, "completed_by": null, "completed_by_id": null,
        "starred": true, "due_date": "2026-12-06", "due_today": true, "overdue": false, "time_zone": "Europe/Berlin",
        "repeats": "every 2 week", "reminder": "2026-12-06T07:00:00.000Z", "agent_status": "queued",
        "assigned_to": "Scout", "assignee_id": "u-bot", "assigned_by": "Mia", "assigned_by_id": "u-me",
        "assigned_at": "2026-11-30T08:00:00.000Z", "created_by": "Mia", "created_by_id": "u-me",
        "created_at": "2026-11-29T10:00:00.123Z", "updated_at": "2026-11-30T08:00:00.000Z",
        "counts": {"subtasks": 3, "subtasks_done": 2, "comments": 150, "links": 2, "files": 2}})").serialize().toStdString());
}

TEST_F(MCPAnswersTasksTest, EdgesOfTheToDoMembers)
{
    const std::vector<TaskRecord> records{stored("t-pack"), stored("t-done"), stored("t-note"), stored("t-link"),
        stored("t-odd"), stored("t-milk"), stored("t-orphan")};
    // One call answers all the records in the order given, which the cases and the last loop rely
    // on.
    const JSONValue::Array answered = answers().tasks(records);
    ASSERT_EQ(answered.size(), records.size());
    struct Case {
        std::size_t index;
        const char* key;
        JSONValue expected;
    };
    // The index points into records above: 0 is t-pack, 5 is t-milk and 6 is t-orphan, so a record
    // put in the middle shifts the rows after it. Two kinds of gap are told apart: a creator whose
    // name can't be given keeps its id and is called "Someone", as with u-ghost, while a to-do
    // without a creator answers null. In the same way t-orphan keeps its list_id though its list
    // has no title to show.
    const Case cases[] = {
        {0, "overdue", true},
        {0, "due_today", false},
        {0, "repeats", "every 1 week"},
        {0, "created_by", "Someone"},
        {0, "created_by_id", "u-ghost"},
        // Another person's reminder is not mine.
        {0, "reminder", nullptr},
        {0, "agent_status", nullptr},
        {0, "counts", json(R"({"subtasks": 0, "subtasks_done": 0, "comments": 100, "links": 0, "files": 0})")},
        {1, "overdue", false},
        {1, "due_today", false},
        {1, "completed_by", "Ann"},
        {1, "completed_at", "2026-12-01T12:00:00.000Z"},
        {1, "repeats", nullptr},
        {2, "kind", "page"},
        {2, "overdue", false},
        {3, "kind", "link"},
        {3, "url", "https://example.com/map"},
        {4, "kind", "todo"},
        {5, "list", "Inbox"},
        {5, "created_by", nullptr},
        {6, "list", nullptr},
        {6, "list_id", "l-void"},
        {6, "counts", json(R"({"subtasks": 0, "subtasks_done": 0, "comments": 0, "links": 0, "files": 0})")},
    };
    for (const Case& c : cases) {
        // The cases share one expectation, so the trace tells which to-do and which member failed.
        SCOPED_TRACE(records[c.index].id.toStdString() + " " + c.key);
        EXPECT_EQ(get(answered[c.index], c.key), c.expected);
    }
    for (std::size_t i = 0; i < answered.size(); ++i) {
        const bool hasURL = records[i].url.has_value();
        // A to-do has 28 members, and url makes 29. Where the record has no url the member is
        // absent instead of null. A new member in the answer means raising both numbers.
        EXPECT_EQ(answered[i].objectValue()->size(), hasURL ? 29u : 28u) << records[i].id.toStdString();
        EXPECT_EQ(answered[i].find(QStringLiteral("url")) != nullptr, hasURL);
    }
}

TEST_F(MCPAnswersTasksTest, WithoutASignedInUserNoToDoHasAReminder)
{
    // The user is cleared before answers() makes the object under test. In the first test t-plan
    // does have a reminder, so the null expected below comes from having no user and not from the
    // row.
    store.setMeta(QStringLiteral("user_id"), std::nullopt);
    const MCPAnswers anonymous = answers();
    EXPECT_EQ(anonymous.me(), QString());
    EXPECT_EQ(get(anonymous.task(stored("t-plan")), "reminder"), JSONValue());
}

TEST_F(MCPAnswersTasksTest, CountsCoverEveryGivenToDoAndNoOther)
{
    // The store also holds t-pack with its 100 comments; a size of 2 shows that it stays out.
    // Nothing hangs on t-milk, yet it gets an entry of zeros, so a caller can look up each id it
    // asked for.
    const auto counts = answers().counts({QStringLiteral("t-plan"), QStringLiteral("t-milk")});
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts.at(QStringLiteral("t-plan")).json(),
        json(R"({"subtasks": 3, "subtasks_done": 2, "comments": 150, "links": 2, "files": 2})"));
    EXPECT_EQ(counts.at(QStringLiteral("t-milk")), MCPAnswers::Counts{});
    EXPECT_TRUE(answers().counts({}).empty());
    EXPECT_TRUE(answers().tasks({}).empty());
}

TEST_F(MCPAnswersTasksTest, TheDetailAddsPageChildrenAndRelatedItems)
{
    const JSONValue detail = answers().detail(stored("t-plan"));
    EXPECT_EQ(get(detail, "page"), json(R"({"id": "g-1", "text": "Route notes", "created_by": "Mia",
        "created_by_id": "u-me", "created_at": null, "updated_at": "2026-11-30T11:00:00.000Z"})"));
    // Byte order of positions: "B" before "a" before "b".
    EXPECT_EQ(get(detail, "subtasks"), json(R"([
        {"id": "s-2", "title": "Fuel", "completed": false, "position": "B", "created_by": null,
         "created_by_id": null, "created_at": null, "updated_at": null},
        {"id": "s-3", "title": "Tolls", "completed": true, "position": "a", "created_by": null,
         "created_by_id": null, "created_at": null, "updated_at": null},
        {"id": "s-1", "title": "Maps", "completed": true, "position": "b", "created_by": "Scout",
         "created_by_id": "u-bot", "created_at": "2026-11-30T08:05:00.000Z", "updated_at": null}])"));
    // The ids come from at(), so they are left empty in this text and filled in below. The pending
    // file answers an empty type and 0 bytes, not null.
    JSONValue::Array files = *json(R"([
        {"id": "", "name": "pass.png", "bytes": 2048, "type": "image/png", "state": "ready",
         "uploaded_by": "Someone", "uploaded_by_id": "u-ghost", "created_at": null, "updated_at": null},
        {"id": "", "name": "costs.csv", "bytes": 0, "type": "", "state": "pending",
         "uploaded_by": "Ann", "uploaded_by_id": "u-ann", "created_at": null, "updated_at": null}])")
                                   .arrayValue();
    JSONValue::Object first = *files[0].objectValue();
    first[QStringLiteral("id")] = at(7, 8);
    JSONValue::Object second = *files[1].objectValue();
    second[QStringLiteral("id")] = at(7, 9);
    EXPECT_EQ(get(detail, "files"), JSONValue(JSONValue::Array{first, second}));
    // k-2 comes before k-1 because the position decides, not the id. Its absent title, description
    // and site name are answered as null, with the members still there.
    EXPECT_EQ(get(detail, "links"), json(R"([
        {"id": "k-2", "url": "https://example.com/x", "title": null, "description": null, "site_name": null,
         "position": "a", "created_by": null, "created_by_id": null, "created_at": null, "updated_at": null},
        {"id": "k-1", "url": "https://example.com/road", "title": "Road", "description": "Works",
         "site_name": "Example", "position": "b", "created_by": "Ann", "created_by_id": "u-ann",
         "created_at": null, "updated_at": null}])"));
    // The link whose other end is not stored is left out.
    EXPECT_EQ(get(detail, "related"), json(R"([{"id": "t-pack", "title": "Pack bags", "kind": "todo",
        "list_id": "l-trip", "linked_at": "2026-11-30T10:00:00.000Z"}])"));
    // Taking away what detail adds must leave exactly what task answers, so a change to one that
    // isn't made in the other fails here. comments_truncated is among the keys because this to-do
    // has more comments than are shown.
    JSONValue::Object withoutAdded = *detail.objectValue();
    for (const char* key : {"page", "subtasks", "comments", "files", "links", "related", "comments_truncated"})
        withoutAdded.erase(QString::fromLatin1(key));
    EXPECT_EQ(JSONValue(withoutAdded), answers().task(stored("t-plan")));
}

TEST_F(MCPAnswersTasksTest, OnlyTheNewestHundredCommentsAreAnsweredOldestFirst)
{
    const JSONValue past = answers().detail(stored("t-plan"));
    const JSONValue::Array& shown = *get(past, "comments").arrayValue();
    ASSERT_EQ(shown.size(), 100u);
    // The texts are numbered from 0, so the newest hundred of 150 comments run from 50 to 149.
    EXPECT_EQ(get(shown.front(), "text"), JSONValue("plan 50"));
    EXPECT_EQ(get(past, "comments_truncated"), JSONValue(true));
    JSONValue newest = json(R"({"author": "Someone", "author_id": "u-ghost", "text": "plan 149",
        "created_at": "2026-11-05T08:00:00.000Z", "edited_at": null})");
    JSONValue::Object expected = *newest.objectValue();
    expected[QStringLiteral("id")] = at(5, 8, 0, 0, 149);
    EXPECT_EQ(shown.back(), JSONValue(expected));
    EXPECT_EQ(get(shown[1], "author"), JSONValue("Ann"));

    // t-pack has exactly 100 comments: they are all shown, from "bags 0" on, and
    // comments_truncated is absent, not false.
    const JSONValue atBound = answers().detail(stored("t-pack"));
    const JSONValue::Array& all = *get(atBound, "comments").arrayValue();
    ASSERT_EQ(all.size(), 100u);
    EXPECT_EQ(get(all.front(), "text"), JSONValue("bags 0"));
    EXPECT_EQ(atBound.find(QStringLiteral("comments_truncated")), nullptr);
    EXPECT_EQ(get(atBound, "page"), JSONValue());
    // This is the link that the detail of t-plan shows, seen from its other end: each to-do names
    // the other, with the same linked_at.
    EXPECT_EQ(get(atBound, "related"), json(R"([{"id": "t-plan", "title": "Plan the route", "kind": "todo",
        "list_id": "l-trip", "linked_at": "2026-11-30T10:00:00.000Z"}])"));
}

TEST_F(MCPAnswersTasksTest, AFailedReadIsThrownAndNothingIsAnswered)
{
    // Made before the table is dropped, so that the throws expected below come from tasks and
    // detail and not from making the object.
    const MCPAnswers made = answers();
    store.write([](sql::Handle& h) { h.query(QStringLiteral("DROP TABLE links")); });
    // tasks needs the links table too, for its counts. An error swallowed there would look like a
    // to-do without links.
    EXPECT_THROW(made.tasks({stored("t-plan")}), sql::SqlError);
    EXPECT_THROW(made.detail(stored("t-plan")), sql::SqlError);
}

} // namespace
} // namespace tf::testing
