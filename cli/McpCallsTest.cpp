// The tools as a tf mcp process answers them for a signed-in profile
// against the in-process server: the wrappers, paging, refused arguments,
// the writing tools, an unreachable server, a revoked token and a second
// process on the same profile.

#include "testing/cli/McpSession.h"
#include "testing/cli/SignInByCode.h"
#include "testing/server/AgentFixture.h"

#include <gtest/gtest.h>

namespace tf::cli::testing {
namespace {

using namespace server::testing;

// Every test starts from its own server, an empty home and one seeded list: four open tasks at a1
// to a4, of which only a2 is starred, and one completed task. The member h comes first because ann
// is built from it.
struct TfMcpCalls : ::testing::Test {
    Harness h;
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    QTemporaryDir home;
    QString listId = newId();
    QStringList open;
    QString done = newId();

    void SetUp() override
    {
        ASSERT_EQ(ann.createList(listId, QStringLiteral("Errands")).status, 200);
        const char* positions[] = {"a1", "a2", "a3", "a4"};
        // Ids are appended in ascending position order, so open doubles as the expected order of
        // an answer. The titles come out as "Open a1" to "Open a4", which the search and the
        // activity rows rely on.
        for (const char* position : positions) {
            const QString id = newId();
            open << id;
            ASSERT_EQ(ann.post(QStringLiteral("/tasks"), with(SyncTestClient::taskBody(id, listId, QStringLiteral("Open ") + position),
                                                           {{"position", position}, {"starred", QByteArray(position) == "a2"}}))
                          .status,
                200);
        }
        // Position a0 sorts ahead of a1, so an answer that includes completed tasks must begin
        // with this one. Its title holds the only tag in the fixture, and it lacks the word
        // "Open", which keeps it out of the search result.
        ASSERT_EQ(ann.post(QStringLiteral("/tasks"),
                         with(SyncTestClient::taskBody(done, listId, QStringLiteral("Done #garden")), {{"position", "a0"}, {"completed", true}}))
                      .status,
            200);
        // The sign-in is kept under home, and each McpSession opened on the same path works from
        // it.
        ASSERT_EQ(loginAndDecide(h, home.path(), QStringLiteral("ann@example.org"), QStringLiteral("me")).exitCode, 0);
    }
    QStringList flags() const { return {QStringLiteral("--server"), h.base()}; }
    // Needs an object with an array under "tasks", since the array is dereferenced unchecked. A
    // task without a string id adds an empty string, so a comparison fails instead of passing over
    // it.
    static QStringList ids(const JSONValue& tasks)
    {
        QStringList out;
        for (const JSONValue& t : *member(tasks, "tasks").arrayValue())
            out << member(t, "id").stringValue().value_or(QString());
        return out;
    }
};

TEST_F(TfMcpCalls, WrappersPagingAndRefusedArguments)
{
    McpSession s(home.path(), flags());
    ASSERT_TRUE(s.initialized);

    struct Page {
        const char* name;
        JSONValue::Object arguments;
        QStringList ids;
        int total;
        int offset;
        int limit;
    };
    // The total counts the matches before paging: limit 2 with offset 1 gives a2 and a3 while the
    // total stays 4, and offset 9 gives no tasks with the same total. The limit reported is the
    // one applied: 500 when none is given, 2000 when "5000" is asked for.
    const std::vector<Page> pages = {
        {"the list in its order", {{"list", "Errands"}}, open, 4, 0, 500},
        {"by id, a page", {{"list", listId}, {"limit", 2}, {"offset", 1}}, open.mid(1, 2), 4, 1, 2},
        {"past the end", {{"list", listId}, {"offset", 9}}, {}, 4, 9, 500},
        {"limit as text, clamped", {{"list", listId}, {"limit", "5000"}}, open, 4, 0, 2000},
        {"with the completed", {{"list", "Errands"}, {"include_completed", true}}, QStringList{done} + open, 5, 0, 500},
        {"a smart list", {{"list", "starred"}}, {open[1]}, 1, 0, 500},
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.name);
        const JSONValue tasks = s.answer("tasks", p.arguments);
        // This has to stop the test before ids() dereferences the array. On failure the call is
        // made again, so that the message shows the whole result with its error sentence.
        ASSERT_TRUE(tasks.isObject()) << s.call("tasks", p.arguments).description().toStdString();
        EXPECT_EQ(ids(tasks), p.ids);
        EXPECT_EQ(member(tasks, "total"), JSONValue(p.total));
        EXPECT_EQ(member(tasks, "offset"), JSONValue(p.offset));
        EXPECT_EQ(member(tasks, "limit"), JSONValue(p.limit));
    }

    EXPECT_EQ(s.answer("tags"), JSONValue::object({{"tags", JSONValue::array({"garden"})}})) << s.answer("tags").description().toStdString();
    // With nothing to list, the answer is still an object holding an empty array.
    EXPECT_EQ(s.answer("invitations"), JSONValue::object({{"invitations", JSONValue::Array{}}}));
    // Object answers carry structuredContent under 2025-06-18.
    EXPECT_EQ(member(s.call("tags"), "structuredContent"), s.answer("tags"));

    struct Refusal {
        const char* tool;
        JSONValue::Object arguments;
        const char* says;
    };
    // The rows cover a missing argument, a wrong type, a value out of range, an unknown name, and
    // choices where exactly one argument must be given: activity gets the same sentence for
    // neither and for both.
    const std::vector<Refusal> refusals = {
        {"tasks", {}, "list is required"},
        {"tasks", {{"list", 7}}, "list is a string"},
        {"tasks", {{"list", "Errands"}, {"include_completed", "yes"}}, "include_completed is true or false"},
        {"tasks", {{"list", "Errands"}, {"offset", -1}}, "offset is a whole number"},
        {"tasks", {{"list", "Nowhere"}}, "No list has the id or title \"Nowhere\""},
        {"search", {{"query", "Open"}, {"list_id", "Nowhere"}}, "list_id Nowhere is no list of yours"},
        {"activity", {}, "Give exactly one of task or list"},
        {"activity", {{"task", "Open a1"}, {"list", "Errands"}}, "Give exactly one of task or list"},
        {"add_task", {{"list", "Errands"}}, "Give title or titles"},
        {"attach_file", {{"task", "Open a1"}}, "Give exactly one of data, byte_size or file"},
        {"file", {{"file", "f1"}}, "No file has the id \"f1\""},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.says);
        const JSONValue result = s.call(r.tool, r.arguments);
        EXPECT_EQ(member(result, "isError"), JSONValue(true)) << result.description().toStdString();
        // Only the start of the sentence is compared, so it may go on after the part in the table.
        // A result without text blocks yields an empty string here, which fails the check without
        // an index error.
        EXPECT_TRUE(blockTexts(result).value(0).startsWith(QString::fromLatin1(r.says))) << blockTexts(result).value(0).toStdString();
    }

    // A search inside a resolved list finds only there.
    const JSONValue found = s.answer("search", {{"query", "Open"}, {"list_id", "Errands"}});
    ASSERT_TRUE(found.arrayValue());
    // Four is the number of open tasks, whose titles all contain "Open".
    EXPECT_EQ(found.arrayValue()->size(), 4u);
    const JSONValue history = s.answer("activity", {{"list", "Errands"}});
    EXPECT_TRUE(history.isArray() || history.isObject()) << s.call("activity", {{"list", "Errands"}}).description().toStdString();
}

TEST_F(TfMcpCalls, ACancelledCallIsNeverAnswered)
{
    McpSession s(home.path(), flags());
    // The call waits on its first sync round when the cancellation is read.
    s.tf.write(R"({"jsonrpc":"2.0","id":50,"method":"tools/call","params":{"name":"lists"}})" "\n"
               R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":50}})" "\n"
               R"({"jsonrpc":"2.0","id":51,"method":"ping"})" "\n");
    // All three lines go out in one write, so a reply to 50 would normally be read here first.
    // Getting 51 shows that the cancelled call produced neither a result nor an error.
    EXPECT_EQ(member(JSONValue::parse(s.tf.nextLine().value_or("null")), "id"), JSONValue(51));
    EXPECT_TRUE(s.answer("lists").isObject());
    // Waiting for the exit before searching the output leaves no time in which a late reply to 50
    // could still arrive.
    s.tf.closeInput();
    EXPECT_EQ(s.tf.waitForExit(), 0);
    EXPECT_FALSE(s.tf.out.contains(R"("id":50)")) << s.tf.out.toStdString();
}

TEST_F(TfMcpCalls, AFileAnswersItsFieldsThenItsContents)
{
    const QString fileId = newId();
    const QByteArray bytes("receipt bytes");
    // A file takes three steps: announce it as pending with its size, put the bytes at the upload
    // address, then mark the object ready.
    const HttpResult announced = ann.post(QStringLiteral("/files"),
        JSONValue::object({{"id", fileId}, {"task_id", open[0]}, {"name", "receipt.txt"}, {"content_type", "text/plain"},
            {"byte_size", static_cast<long long>(bytes.size())}, {"state", "pending"}, {"revision", 0}}));
    ASSERT_EQ(announced.status, 200) << announced.raw.toStdString();
    ASSERT_EQ(h.request(QStringLiteral("PUT"), QUrl(textAt(announced.body, "upload_url")).path(), bytes).status, 200);
    // The object from the announcement is sent back with only its state changed, so it carries the
    // fields as the server returned them.
    ASSERT_EQ(ann.put(QStringLiteral("/files/") + fileId, with(at(announced.body, "object"), {{"state", "ready"}})).status, 200);

    McpSession s(home.path(), flags());
    const JSONValue result = s.call("file", {{"file", fileId}});
    EXPECT_EQ(member(result, "isError"), JSONValue(false)) << result.description().toStdString();
    const QStringList texts = blockTexts(result);
    // Both blocks are indexed below, so a different count must end the test here.
    ASSERT_EQ(texts.size(), 2) << result.description().toStdString();
    const JSONValue fields = JSONValue::parse(texts[0].toUtf8());
    EXPECT_EQ(member(fields, "id"), JSONValue(fileId));
    EXPECT_EQ(member(fields, "name"), JSONValue("receipt.txt"));
    EXPECT_EQ(member(fields, "task_id"), JSONValue(open[0]));
    EXPECT_EQ(texts[1], QStringLiteral("receipt bytes"));
}

TEST_F(TfMcpCalls, StructuredContentOnlyUnderItsVersion)
{
    McpSession s(home.path(), flags(), "2025-03-26");
    ASSERT_TRUE(s.initialized);
    const JSONValue result = s.call("tags");
    EXPECT_EQ(member(result, "isError"), JSONValue(false));
    // The same tool carries this member under the newer version in the first test; here it is
    // absent, which reads as null.
    EXPECT_EQ(member(result, "structuredContent"), JSONValue());
}

TEST_F(TfMcpCalls, AnUnreachableServerAnswersFromTheLocalCopyAndARevokedTokenAsksForASignIn)
{
    const QStringList server = flags(); // the same port after the restart
    {
        // This first process fills the local copy while the server is up. It must have exited
        // before the next one starts, or that one would count as a second process on the profile.
        McpSession s(home.path(), server);
        ASSERT_EQ(blockTexts(s.call("lists")).size(), 1);
        s.tf.closeInput();
        EXPECT_EQ(s.tf.waitForExit(), 0);
    }
    h.stop();
    {
        McpSession s(home.path(), server);
        const QStringList texts = blockTexts(s.call("tasks", {{"list", "Errands"}}));
        // The first block is the ordinary answer and the second the note about its age. The
        // expected note stops at "20", the first digits of the year, so the check doesn't depend
        // on the clock.
        ASSERT_EQ(texts.size(), 2) << texts.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(ids(JSONValue::parse(texts[0].toUtf8())), open);
        EXPECT_TRUE(texts[1].startsWith(QStringLiteral("The server can't be reached: this answer is from the local copy as of 20")))
            << texts[1].toStdString();
        s.tf.closeInput();
        EXPECT_EQ(s.tf.waitForExit(), 0);
    }
    h.startAgain();
    // Deleting all of ann's connections revokes the token the profile holds, while the server
    // itself is reachable again.
    for (const JSONValue& c : items(ann.get(QStringLiteral("/connections")).body, "connections"))
        ASSERT_EQ(ann.send(QStringLiteral("DELETE"), QStringLiteral("/connections/") + textAt(c, "id"), JSONValue::Object{}).status, 200);
    McpSession s(home.path(), server);
    // Two calls are made so that the sentence must also hold once the first call has been refused.
    for (const char* tool : {"lists", "tags"}) {
        const JSONValue result = s.call(tool);
        EXPECT_EQ(member(result, "isError"), JSONValue(true));
        EXPECT_EQ(blockTexts(result), QStringList{QStringLiteral("Not signed in: run tf login")});
    }
}

TEST_F(TfMcpCalls, ASecondProcessOnTheProfileReadsButDoesNotReachTheServer)
{
    McpSession first(home.path(), flags());
    // The first process has to answer before the second starts, so that there is a local copy to
    // read. It stays in scope and running to the end of the test.
    ASSERT_TRUE(first.answer("lists").isObject());
    McpSession second(home.path(), flags());
    EXPECT_TRUE(second.tf.err.contains("Another tf process")) << second.tf.err.toStdString();
    EXPECT_EQ(ids(second.answer("tasks", {{"list", "Errands"}})), open);
    // Tasks come from the local copy, but this history needs the server, which only the first
    // process talks to, so it is refused.
    const JSONValue history = second.call("activity", {{"list", "Errands"}});
    EXPECT_EQ(member(history, "isError"), JSONValue(true));
    EXPECT_TRUE(blockTexts(history).value(0).startsWith(QStringLiteral("Another tf process"))) << history.description().toStdString();
}

} // namespace
} // namespace tf::cli::testing
