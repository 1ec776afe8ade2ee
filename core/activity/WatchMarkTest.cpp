/*
 * Checks what a mark keeps of a snapshot, the exact JSON it is stored as, and the path reported
 * when JSON does not decode. One sample mark serves the construction and the round trip; malformed
 * input runs as a table of texts and expected paths.
 */
#include "core/activity/WatchMark.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

// Sets the fields a mark keeps, title, assignee and completion, and fills the rest with fixed
// values.
TaskRecord task(const char* id, const char* title, std::optional<QString> assignee, bool completed)
{
    return TaskRecord(QString::fromLatin1(id), 1, QStringLiteral("l1"), QString::fromLatin1(title),
        QStringLiteral("a"), false, std::nullopt, std::nullopt, std::nullopt, completed, std::nullopt, std::nullopt,
        std::move(assignee), std::nullopt, std::nullopt);
}

// t1 is given twice with different titles and completion, and t2 has an assignee where t1 has
// none, so both forms of an item appear in the JSON.
WatchMark sample()
{
    CommentRecord c;
    c.id = QStringLiteral("c1");
    // Of two records with one id the later wins.
    return WatchMark(WatchSnapshot({task("t1", "First", std::nullopt, false), task("t2", "Second", QStringLiteral("ann"), true),
                                        task("t1", "First again", std::nullopt, true)},
        {c}, {{QStringLiteral("i1"), QStringLiteral("l9"), false, QStringLiteral("Books"), std::nullopt}}));
}

TEST(WatchMark, MadeFromASnapshotAndItsJSON)
{
    const WatchMark mark = sample();
    const std::map<QString, WatchMark::Item, IDOrder> items{
        {QStringLiteral("t1"), {QStringLiteral("First again"), std::nullopt, true}},
        {QStringLiteral("t2"), {QStringLiteral("Second"), QStringLiteral("ann"), true}},
    };
    EXPECT_EQ(mark.tasks, items);
    EXPECT_EQ(mark.comments, (std::set<QString, IDOrder>{QStringLiteral("c1")}));
    EXPECT_EQ(mark.invitations, (std::set<QString, IDOrder>{QStringLiteral("i1")}));

    // The keys come out sorted, "comments" before "tasks" and "completed" before "title", whatever
    // order toJSON names them in. t1 has no "assigneeID" key at all, not a null.
    const QByteArray json = mark.toJSON().serialize();
    EXPECT_EQ(json,
        QByteArray(R"({"comments":["c1"],"invitations":["i1"],"tasks":{"t1":{"completed":true,"title":"First again"},)"
                   R"("t2":{"assigneeID":"ann","completed":true,"title":"Second"}}})"));
    EXPECT_EQ(WatchMark::fromJSON(JSONValue::parse(json)), mark);
    // The three keys must be present even when there is nothing in them; this is the smallest text
    // that decodes.
    EXPECT_EQ(WatchMark::fromJSON(JSONValue::parse(R"({"tasks":{},"comments":[],"invitations":[]})")), WatchMark());
}

TEST(WatchMark, JSONThatDoesNotDecode)
{
    struct Case {
        const char* json;
        const char* path;
    };
    // Each text has one defect, so the path can't depend on which check runs first. The empty path
    // is the mark itself, and "comments[0]" shows that list elements are named by index.
    const std::vector<Case> cases{
        {R"([])", ""},
        {R"({"tasks":{},"invitations":[]})", "comments"},
        {R"({"comments":[],"invitations":[]})", "tasks"},
        {R"({"tasks":{},"comments":[]})", "invitations"},
        {R"({"tasks":[],"comments":[],"invitations":[]})", "tasks"},
        {R"({"tasks":{},"comments":"c1","invitations":[]})", "comments"},
        {R"({"tasks":{},"comments":[1],"invitations":[]})", "comments[0]"},
        {R"({"tasks":{"t1":{"completed":false}},"comments":[],"invitations":[]})", "tasks.t1.title"},
        {R"({"tasks":{"t1":{"title":"x"}},"comments":[],"invitations":[]})", "tasks.t1.completed"},
        {R"({"tasks":{"t1":{"title":"x","completed":"no"}},"comments":[],"invitations":[]})", "tasks.t1.completed"},
        {R"({"tasks":{"t1":{"title":"x","completed":true,"assigneeID":5}},"comments":[],"invitations":[]})",
            "tasks.t1.assigneeID"},
        {R"({"tasks":{"t1":"x"},"comments":[],"invitations":[]})", "tasks.t1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            WatchMark::fromJSON(JSONValue::parse(c.json));
            // Reached just when nothing was thrown. It records the failure without throwing, so
            // the loop goes on with the next case.
            ADD_FAILURE() << "decoded";
        } catch (const RecordDecodeError& e) {
            EXPECT_EQ(e.path(), QString::fromLatin1(c.path));
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
}

} // namespace
} // namespace tf
