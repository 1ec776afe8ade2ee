// The tools on a to-do's comments, links, page and subtasks against the
// in-process server: each answer's key and what the server holds after,
// only one's own comment changed, and page replacements that must match
// exactly once.

#include "testing/cli/WritesFixture.h"

namespace tf::cli::testing {
namespace {

using namespace server::testing;

using TfMcpItemWrites = WritesFixture;

// Runs one comment and one link through their whole life, then tries edits that must fail. The
// server's record is read as well as the tool's answer, so an edit that stayed in the local copy
// would be caught.
TEST_F(TfMcpItemWrites, CommentsAndLinksAnswerTheirKeysAndReachTheServer)
{
    inviteAccepted(ann, bob, QStringLiteral("bob@example.org"), "list_id", errands, "editor");
    const QString bobs = newId();
    // Bob's comment goes straight to the server before the session opens, so the tools meet it as
    // someone else's record. Were it unknown to the copy, the refusals below would be about a
    // missing id and not about whose comment it is.
    ASSERT_EQ(bob.post(QStringLiteral("/comments"),
                     JSONValue::object({{"id", bobs}, {"task_id", first}, {"list_id", errands}, {"author_id", bob.userId}, {"text", "Which milk?"}}))
                  .status,
        200);

    McpSession s(home.path(), flags());
    const JSONValue commented = s.answer("comment", {{"task", "Buy milk"}, {"text", "Oat, please"}});
    const QString mine = text(commented, "added_comment");
    ASSERT_FALSE(mine.isEmpty()) << commented.description().toStdString();
    EXPECT_EQ(member(member(commented, "comment"), "text"), JSONValue("Oat, please"));
    EXPECT_EQ(member(onServer(ann, "comments", mine), "text"), JSONValue("Oat, please"));

    const JSONValue linked = s.answer("add_link", {{"task", first}, {"url", "https://example.org/oat"}, {"title", "The brand"}});
    const QString link = text(linked, "added_link");
    ASSERT_FALSE(link.isEmpty()) << linked.description().toStdString();
    EXPECT_EQ(member(member(linked, "link"), "url"), JSONValue("https://example.org/oat"));
    EXPECT_EQ(member(onServer(ann, "links", link), "title"), JSONValue("The brand"));

    struct Step {
        const char* tool;
        JSONValue::Object arguments;
        const char* key;
        const char* collection;
        QString id;
        JSONValue serverText; // null: the record is gone
    };
    // The order matters: the comment is updated before it is deleted, and both steps use the same
    // id.
    const std::vector<Step> steps = {
        {"update_comment", {{"comment", mine}, {"text", "Oat or soy"}}, "updated", "comments", mine, JSONValue("Oat or soy")},
        {"delete_comment", {{"comment", mine}}, "deleted", "comments", mine, JSONValue()},
        {"delete_link", {{"link", link}}, "deleted", "links", link, JSONValue()},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.tool);
        const JSONValue answer = parsed(s.call(step.tool, step.arguments));
        EXPECT_FALSE(member(answer, step.key).isNull()) << answer.description().toStdString();
        const JSONValue held = onServer(ann, step.collection, step.id);
        // A null serverText expects the record to be gone, so the whole record is compared with
        // null; otherwise only its text is compared.
        EXPECT_EQ(step.serverText.isNull() ? held : member(held, "text"), step.serverText) << held.description().toStdString();
    }

    struct Refusal {
        const char* tool;
        JSONValue::Object arguments;
        const char* says;
    };
    // These are openings of the expected sentences, matched with startsWith, so a longer ending
    // does not fail the test. The cases on bobs and on the two unknown ids keep apart a record
    // that is someone else's and one that does not exist.
    const std::vector<Refusal> refusals = {
        {"update_comment", {{"comment", bobs}, {"text", "Any"}}, "That comment is someone else's: you can edit only your own"},
        {"delete_comment", {{"comment", bobs}}, "That comment is someone else's: you can delete only your own"},
        {"update_comment", {{"comment", "c-nowhere"}, {"text", "Any"}}, "No comment has the id \"c-nowhere\""},
        {"comment", {{"task", first}, {"text", "  "}}, "text is empty"},
        {"add_link", {{"task", first}, {"url", "not an address"}}, "url is no web address"},
        {"delete_link", {{"link", "k-nowhere"}}, "No link has the id \"k-nowhere\""},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.says);
        const QString error = errorOf(s.call(r.tool, r.arguments));
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(r.says))) << error.toStdString();
    }
    // Too long a comment: the client's limit sentence, nothing sent.
    const QString longText = errorOf(s.call("comment", {{"task", first}, {"text", QString(10001, QLatin1Char('w'))}}));
    // 10,001 letters is one past the limit of 10,000. Only the end of the sentence is matched, so
    // its opening words may change.
    EXPECT_TRUE(longText.endsWith(QStringLiteral("(at most 10,000)."))) << longText.toStdString();
    // Bob's comment is the one left: the tool's own was deleted above, and the blank and overlong
    // ones were refused. A count of 2 would mean that a refused comment had still been written to
    // the copy.
    EXPECT_EQ(member(s.answer("task", {{"task", first}}), "comments").arrayValue()->size(), 1u);
    // Serves twice: its text proves that the refused edits changed nothing, and the record is the
    // base of the direct PUT below, which replaces text.
    const JSONValue theirs = onServer(ann, "comments", bobs);
    EXPECT_EQ(member(theirs, "text"), JSONValue("Which milk?"));
    // The server refuses the same edit sent past tf.
    EXPECT_EQ(ann.put(QStringLiteral("/comments/") + bobs, with(theirs, {{"text", "Any"}})).status, 403);
}

// Follows one page through a full write, two replacements that miss and one that matches, then a
// subtask added to it. The steps build on each other: the match counts hold only for the text
// written first.
TEST_F(TfMcpItemWrites, PagesTakeMarkdownAndReplaceOnlyASingleMatch)
{
    McpSession s(home.path(), flags());
    const JSONValue page = parsed(s.call("write_page", {{"task", first}, {"text", "# Plan\nThe milk and the milk jug\n[ ] Find the jug\nhttps://example.org/jugs"}}));
    const QString pageId = text(page, "id");
    ASSERT_FALSE(pageId.isEmpty()) << page.description().toStdString();
    EXPECT_TRUE(text(page, "text").contains(QStringLiteral("The milk and the milk jug"))) << page.description().toStdString();
    // Two lines of the page become records of their own: the one starting with [ ] gives a subtask
    // titled "Find the jug", without the marker, and the bare address gives a link.
    const JSONValue detail = s.answer("task", {{"task", first}});
    ASSERT_EQ(member(detail, "subtasks").arrayValue()->size(), 1u);
    const QString subtask = text(member(detail, "subtasks").arrayValue()->front(), "id");
    EXPECT_EQ(member(onServer(ann, "subtasks", subtask), "title"), JSONValue("Find the jug"));
    ASSERT_EQ(member(detail, "links").arrayValue()->size(), 1u);
    const QString link = text(member(detail, "links").arrayValue()->front(), "id");
    EXPECT_EQ(member(onServer(ann, "links", link), "url"), JSONValue("https://example.org/jugs"));
    // Kept to compare after each failed replacement, when the server's page text must still be
    // exactly this.
    const JSONValue written = member(onServer(ann, "pages", pageId), "plain_text");
    EXPECT_TRUE(written.stringValue().value_or(QString()).contains(QStringLiteral("The milk and the milk jug"))) << written.description().toStdString();

    struct Miss {
        const char* old;
        const char* says;
    };
    // In "The milk and the milk jug", cream occurs 0 times and milk 2 times. The two errors differ
    // so that the caller knows whether to correct the text or to give more of it.
    const std::vector<Miss> misses = {
        {"cream", "\"cream\" isn't on the page (it matched 0 times)"},
        {"milk", "\"milk\" is on the page 2 times"},
    };
    for (const Miss& m : misses) {
        SCOPED_TRACE(m.old);
        EXPECT_TRUE(errorOf(s.call("replace_in_page", {{"task", first}, {"old", m.old}, {"new", "x"}})).startsWith(QString::fromUtf8(m.says)));
        EXPECT_EQ(member(onServer(ann, "pages", pageId), "plain_text"), written);
    }
    // The longer "milk jug" occurs once, so the first "milk" stays and the line becomes "The milk
    // and the glass jug".
    const JSONValue replaced = parsed(s.call("replace_in_page", {{"task", first}, {"old", "milk jug"}, {"new", "glass jug"}}));
    EXPECT_TRUE(text(replaced, "text").contains(QStringLiteral("The milk and the glass jug"))) << replaced.description().toStdString();
    EXPECT_TRUE(member(onServer(ann, "pages", pageId), "plain_text").stringValue().value_or(QString()).contains(QStringLiteral("glass jug")));

    // Subtasks: added at the end of the page, renamed, ticked, deleted.
    const JSONValue added = parsed(s.call("add_subtask", {{"task", first}, {"title", "Wash it"}}));
    const QString wash = text(added, "id");
    ASSERT_FALSE(wash.isEmpty()) << added.description().toStdString();
    EXPECT_EQ(member(onServer(ann, "subtasks", wash), "title"), JSONValue("Wash it"));
    // Title and completed go in one call, and the server must then hold both.
    const JSONValue ticked = parsed(s.call("update_subtask", {{"subtask", wash}, {"title", "Wash it well"}, {"completed", true}}));
    EXPECT_EQ(member(ticked, "completed"), JSONValue(true));
    EXPECT_EQ(member(onServer(ann, "subtasks", wash), "title"), JSONValue("Wash it well"));
    EXPECT_EQ(member(onServer(ann, "subtasks", wash), "completed"), JSONValue(true));
    EXPECT_EQ(parsed(s.call("delete_subtask", {{"subtask", wash}})), JSONValue::object({{"deleted", wash}}));
    EXPECT_EQ(onServer(ann, "subtasks", wash), JSONValue());

    struct Refusal {
        const char* tool;
        JSONValue::Object arguments;
        const char* says;
    };
    // Text of only blanks and a line break counts as empty. An update_subtask that names a subtask
    // but gives neither field is refused, not taken as an edit that changes nothing.
    const std::vector<Refusal> refusals = {
        {"write_page", {{"task", first}, {"text", " \n "}}, "text is empty"},
        {"replace_in_page", {{"task", first}, {"old", "jug"}}, "new is required"},
        {"update_subtask", {{"subtask", subtask}}, "Give title, completed or both"},
        {"update_subtask", {{"subtask", "s-nowhere"}, {"completed", true}}, "No subtask has the id \"s-nowhere\""},
        {"add_subtask", {{"task", first}}, "title is required"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.says);
        const QString error = errorOf(s.call(r.tool, r.arguments));
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(r.says))) << error.toStdString();
    }
}

} // namespace
} // namespace tf::cli::testing
