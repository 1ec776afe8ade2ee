// tf mcp under the protocol's own SDK client, signed in as an agent and as
// a person against the in-process server.

#include "core/agents/MCPInstructions.h"
#include "core/agents/MCPTools.h"
#include "core/themes/TfVersion.h"
#include "testing/ToolRequired.h"
#include "testing/cli/McpSession.h"
#include "testing/cli/NodePeer.h"
#include "testing/cli/SignInByCode.h"
#include "testing/server/AgentFixture.h"

#include <QDirIterator>

#include <gtest/gtest.h>

namespace tf::cli::testing {
namespace {

using namespace server::testing;

// The text of the first content item, or an empty string when content is no array or has no items,
// so a check on the text fails instead of crashing.
QString firstText(const JSONValue& result)
{
    const JSONValue::Array* content = member(result, "content").arrayValue();
    return content && !content->empty() ? member(content->front(), "text").stringValue().value_or(QString()) : QString();
}

// Each test gets its own server, person, agent and home directory. SetUp fills the server and
// signs both in; run then starts the script against them and returns what its client saw.
struct TfMcpSdk : ::testing::Test {
    Harness h;
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    MadeAgent scout = makeAgent(h, ann, JSONValue::object({{"name", "Scout"}}));
    QTemporaryDir home;
    QString listId = newId();
    QString assigned = newId();
    // Two tasks with one title: "Buy milk" alone cannot tell which is meant, and the tests expect
    // an error for it.
    QStringList twins = {newId(), newId()};
    QString node;

    void SetUp() override
    {
        node = readyNode();
        if (node.isEmpty()) {
            TF_SKIP_WITHOUT_TOOL("Node.js");
        }
        // The list comes first: the agent is added to it and the tasks are created in it.
        ASSERT_EQ(ann.createList(listId, QStringLiteral("Errands")).status, 200);
        addAgentToList(ann, scout.id, listId);
        for (const QString& id : twins)
            ASSERT_EQ(ann.createTask(id, listId, QStringLiteral("Buy milk")).status, 200);
        // Assigned to the agent from the start, so that its work queue has this task to show.
        const HttpResult r = ann.post(QStringLiteral("/tasks"),
            with(SyncTestClient::taskBody(assigned, listId, QStringLiteral("Fix the gate")), {{"assignee_id", scout.id}}));
        ASSERT_EQ(r.status, 200) << r.raw.toStdString();
        // Both sign-ins share one home directory, the person as "me" and the agent under its id. A
        // test picks its side by the role it gives to run.
        ASSERT_EQ(loginAndDecide(h, home.path(), QStringLiteral("ann@example.org"), QStringLiteral("me")).exitCode, 0);
        ASSERT_EQ(loginAndDecide(h, home.path(), QStringLiteral("ann@example.org"), scout.id, {QStringLiteral("--agent"), scout.id}).exitCode, 0);
    }

    // Runs the script with the role's words as its last arguments, checks what holds for both
    // roles (exit code, error output, no leaked token) and returns the "seen" part of its report
    // for the test to examine.
    JSONValue run(const QStringList& role)
    {
        const NodeRun r = runInScripts(node,
            QStringList{QStringLiteral("mcp-check.mjs"), tfProgram(), home.path(), h.base(), QStringLiteral("Buy milk")} + role, 90000,
            {{QStringLiteral("TF_SYNC_LOG"), QStringLiteral("1")}});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // The report is the last line of the output, so lines printed before it do no harm. If it
        // does not parse, an empty value takes its place and the checks below fail.
        const JSONValue out = JSONValue::tryParse(r.out.trimmed().split('\n').last()).value_or(JSONValue());
        const QString tfErrors = member(out, "stderr").stringValue().value_or(QString());
        EXPECT_FALSE(tfErrors.contains(QStringLiteral("Sanitizer")) || tfErrors.contains(QStringLiteral("runtime error")))
            << tfErrors.toStdString();
        // This also proves that the log was captured, so the token search below has real output to
        // look through.
        EXPECT_TRUE(tfErrors.contains(QStringLiteral("sync "))) << "the engine's log reaches standard error";
        // No credential in anything tf wrote, its log included.
        QDirIterator credentials(home.path(), {QStringLiteral("credential")}, QDir::Files, QDirIterator::Subdirectories);
        while (credentials.hasNext()) {
            QFile file(credentials.next());
            file.open(QIODevice::ReadOnly);
            const QByteArray token = file.readAll();
            EXPECT_FALSE(r.out.contains(token) || tfErrors.toUtf8().contains(token));
        }
        return member(out, "seen");
    }

    // The client must get the tools that MCPTools offers for this role, in the same order and with
    // the same definitions. Comparing with the program's own table means a new tool needs no
    // change here.
    static void expectCatalogue(const JSONValue& tools, bool agent)
    {
        const std::vector<MCPTools::Tool> offered = MCPTools::offered(agent);
        ASSERT_TRUE(tools.arrayValue());
        // Fatal, because the loop uses one index for both lists.
        ASSERT_EQ(tools.arrayValue()->size(), offered.size());
        for (std::size_t i = 0; i < offered.size(); ++i) {
            const JSONValue& got = (*tools.arrayValue())[i];
            const JSONValue want = offered[i].definition();
            EXPECT_EQ(member(got, "name"), member(want, "name"));
            EXPECT_EQ(member(got, "description"), member(want, "description"));
            EXPECT_EQ(member(got, "inputSchema"), member(want, "inputSchema")) << offered[i].name.toStdString();
            EXPECT_EQ(member(got, "annotations"), member(want, "annotations"));
        }
    }
};

TEST_F(TfMcpSdk, AnAgentSeesItsToolsAndClaimsItsWorkOnce)
{
    const JSONValue seen = run({QStringLiteral("agent"), scout.id});
    EXPECT_EQ(member(member(seen, "server"), "name"), JSONValue("tf"));
    EXPECT_EQ(member(member(seen, "server"), "version"), JSONValue(TfVersion::number()));
    EXPECT_EQ(member(seen, "instructions"), JSONValue(MCPInstructions::text()));
    expectCatalogue(member(seen, "tools"), true);

    const JSONValue lists = member(member(seen, "lists"), "structuredContent");
    bool sawErrands = false;
    for (const JSONValue& l : *member(lists, "lists").arrayValue())
        sawErrands = sawErrands || member(l, "id") == JSONValue(listId);
    EXPECT_TRUE(sawErrands) << lists.description().toStdString();

    // A search the tool turns down comes back as a result marked isError, with words that tell the
    // agent what to give.
    const JSONValue search = member(seen, "search");
    EXPECT_EQ(member(search, "isError"), JSONValue(true));
    EXPECT_TRUE(firstText(search).startsWith(QStringLiteral("Give query, or at least one filter (list_id, status,"))) << firstText(search).toStdString();

    // The error has to name both candidates and their list, so that the agent can choose one by
    // id.
    const JSONValue ambiguous = member(seen, "ambiguous");
    EXPECT_EQ(member(ambiguous, "isError"), JSONValue(true));
    for (const QString& id : twins)
        EXPECT_TRUE(firstText(ambiguous).contains(id)) << firstText(ambiguous).toStdString();
    EXPECT_TRUE(firstText(ambiguous).contains(QStringLiteral("\"Errands\"")));

    const JSONValue queue = member(member(member(seen, "workQueue"), "structuredContent"), "work_queue");
    ASSERT_TRUE(queue.arrayValue() && !queue.arrayValue()->empty()) << member(seen, "workQueue").description().toStdString();
    EXPECT_EQ(member(queue.arrayValue()->front(), "task_id"), JSONValue(assigned));

    const JSONValue::Array& claims = *member(seen, "claims").arrayValue();
    // The first claim succeeds and names what was claimed; the second must fail, since the work is
    // taken by then.
    ASSERT_EQ(claims.size(), 2u);
    EXPECT_EQ(member(claims[0], "isError"), JSONValue(false)) << claims[0].description().toStdString();
    EXPECT_FALSE(member(member(member(claims[0], "structuredContent"), "claimed"), "id").stringValue().value_or(QString()).isEmpty());
    EXPECT_EQ(member(claims[1], "isError"), JSONValue(true)) << claims[1].description().toStdString();
}

TEST_F(TfMcpSdk, APersonSeesTheInboxFirstAndNoAgentTools)
{
    const JSONValue seen = run({QStringLiteral("person")});
    expectCatalogue(member(seen, "tools"), false);
    const JSONValue::Array* lists = member(member(member(seen, "lists"), "structuredContent"), "lists").arrayValue();
    // At least the inbox and the Errands list from SetUp.
    ASSERT_TRUE(lists && lists->size() >= 2) << member(seen, "lists").description().toStdString();
    EXPECT_EQ(member(lists->front(), "title"), JSONValue("Inbox"));
    EXPECT_EQ(member(lists->front(), "inbox"), JSONValue(true));
    // For a person the claim is refused as a protocol error, -32602, which the client throws. The
    // agent's second claim above is different: a normal result marked isError.
    EXPECT_EQ(member(member(member(seen, "personClaim"), "thrown"), "code"), JSONValue(-32602));
    EXPECT_EQ(member(member(seen, "ambiguous"), "isError"), JSONValue(true));
}

} // namespace
} // namespace tf::cli::testing
