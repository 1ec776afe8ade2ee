// tf watch as its own process: another member's changes come out once
// each, live and across a restart; the filter flags and the event form.

#include "cli/CliError.h"
#include "cli/WatchCommand.h"
#include "testing/cli/SignInByCode.h"
#include "testing/server/AgentFixture.h"

#include <gtest/gtest.h>

namespace tf::cli::testing {
namespace {

using namespace server::testing;

// Ann's account with an agent, Scout, who shares her list; the watch runs as Scout, so what Ann
// does counts as another member's doing. The members build on one another in order: the client
// needs the harness, and the agent needs both.
struct TfWatch : ::testing::Test {
    Harness h;
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    MadeAgent scout = makeAgent(h, ann, JSONValue::object({{"name", "Scout"}}));
    QTemporaryDir home;
    QString listId = newId();

    void SetUp() override
    {
        ASSERT_EQ(ann.createList(listId, QStringLiteral("Errands")).status, 200);
        addAgentToList(ann, scout.id, listId);
        ASSERT_EQ(loginAndDecide(h, home.path(), QStringLiteral("ann@example.org"), scout.id, {QStringLiteral("--agent"), scout.id}).exitCode, 0);
    }
    // Waits for the "Watching" message, which comes only after run has hooked up the change
    // notices and taken its first snapshot. A to-do added after this returns is therefore a live
    // change, not part of the starting state.
    std::unique_ptr<TfProcess> watch()
    {
        auto tf = std::make_unique<TfProcess>(home.path(),
            QStringList{QStringLiteral("watch"), QStringLiteral("--server"), h.base(), QStringLiteral("--agent"), scout.id});
        EXPECT_TRUE(tf->waitForError(QRegularExpression(QStringLiteral("Watching"))).has_value()) << tf->err.toStdString();
        return tf;
    }
    QString add(const char* title)
    {
        const QString id = newId();
        EXPECT_EQ(ann.createTask(id, listId, QString::fromLatin1(title)).status, 200);
        return id;
    }
    // A missing or unparsable line becomes ("none", ""), so a test fails on the comparison with a
    // readable value instead of reading an empty optional.
    static std::pair<QString, QString> kindAndTask(const std::optional<QByteArray>& line)
    {
        const JSONValue e = JSONValue::tryParse(line.value_or("null")).value_or(JSONValue());
        return {e[QStringLiteral("kind")].value_or(JSONValue()).stringValue().value_or(QString("none")),
            e[QStringLiteral("task_id")].value_or(JSONValue()).stringValue().value_or(QString())};
    }
};

TEST_F(TfWatch, ReportsAnotherMembersChangesOnceEachAcrossRestarts)
{
    std::vector<std::pair<QString, QString>> seen;
    {
        // No mark exists in the fresh home, so the first look only saves one and the to-do below
        // is the first line out.
        auto tf = watch();
        EXPECT_TRUE(tf->err.contains("Watching from now")) << tf->err.toStdString();
        const QString first = add("First");
        seen.push_back(kindAndTask(tf->nextLine()));
        EXPECT_EQ(seen.back(), std::make_pair(QStringLiteral("new-task"), first));
        // A stop by signal must end in exit code 0, with the mark saved for the next watch to
        // start from.
        tf->terminate();
        EXPECT_EQ(tf->waitForExit(), 0) << tf->err.toStdString();
    }
    // Added while no watch runs. The next one has the same flags, hence the same filter key and
    // mark, and must report this to-do first.
    const QString missed = add("Missed while stopped");
    {
        auto tf = watch();
        EXPECT_TRUE(tf->err.contains("since the last look")) << tf->err.toStdString();
        seen.push_back(kindAndTask(tf->nextLine()));
        EXPECT_EQ(seen.back(), std::make_pair(QStringLiteral("new-task"), missed));
        const QString live = add("Live again");
        seen.push_back(kindAndTask(tf->nextLine()));
        EXPECT_EQ(seen.back(), std::make_pair(QStringLiteral("new-task"), live));
        tf->terminate();
        EXPECT_EQ(tf->waitForExit(), 0) << tf->err.toStdString();
        // Unread output here would mean that something was printed beyond the one line expected
        // for each to-do.
        EXPECT_FALSE(tf->hasUnreadOutput()) << tf->out.toStdString();
    }
}

TEST_F(TfWatch, BesideAnotherProcessThatSyncsItWatchesTheSharedCopy)
{
    TfProcess mcp(home.path(), {QStringLiteral("mcp"), QStringLiteral("--server"), h.base(), QStringLiteral("--agent"), scout.id});
    mcp.write(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})" "\n"
              R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"lists"}})" "\n");
    // Reading both answers makes sure the mcp process has handled a tool call before the watch
    // starts, so that the watch comes second on the account and has to notice writes made by the
    // first.
    ASSERT_TRUE(mcp.nextLine() && mcp.nextLine()) << mcp.err.toStdString();
    auto tf = watch();
    const QString added = add("Seen through the other process");
    EXPECT_EQ(kindAndTask(tf->nextLine()), std::make_pair(QStringLiteral("new-task"), added)) << tf->err.toStdString();
    tf->terminate();
    EXPECT_EQ(tf->waitForExit(), 0);
}

TEST(WatchCommand, FlagsMakeTheFilterAndItsKey)
{
    // --not-by stands apart because filter reads it as one value, while the other four may be
    // repeated.
    const std::map<QString, CommandLine::Accepted> accepted = {{QStringLiteral("watch"),
        {{QStringLiteral("--not-by")}, {QStringLiteral("--list"), QStringLiteral("--kind"), QStringLiteral("--by"), QStringLiteral("--to")}, {}}}};
    auto filterOf = [&](QStringList flags) {
        return WatchCommand::filter(CommandLine::parse(QStringList{QStringLiteral("watch")} + flags, accepted), QStringLiteral("me"));
    };
    // Without flags: everything but the watcher's own doing.
    WatchFilter mine;
    mine.notByID = QStringLiteral("me");
    EXPECT_EQ(filterOf({}), mine);
    // The order of repeated flags does not change the key.
    EXPECT_EQ(filterOf({"--kind", "comment", "--kind", "assigned", "--not-by", "u1"}).key(), QStringLiteral("f37af6bbe2ea1d6"));
    // Expected as a literal because the key names the mark's file: computing it in another way
    // would leave saved marks unfound, and the watch would start over from now.
    EXPECT_EQ(filterOf({"--kind", "assigned", "--kind", "comment", "--not-by", "u1"}).key(), QStringLiteral("f37af6bbe2ea1d6"));
    // The word on the command line and the enumerator differ: "new-note" is Kind::newPage.
    EXPECT_EQ(filterOf({"--kind", "new-note"}).kinds, (std::set<WatchEvent::Kind>{WatchEvent::Kind::newPage}));
    // Kinds match by exact case, so the capital makes this an unknown word.
    EXPECT_THROW(filterOf({"--kind", "New-task"}), UsageError);

    // The empty task id must come out as null, like the unset optional members.
    WatchEvent invited(WatchEvent::Kind::invited, QString(), QStringLiteral("L1"), QStringLiteral("Trip"), QStringLiteral("u2"),
        std::nullopt, std::nullopt, std::nullopt);
    invited.invitationID = QStringLiteral("m1");
    EXPECT_EQ(WatchCommand::eventJSON(invited),
        JSONValue::object({{"kind", "invited"}, {"task_id", JSONValue()}, {"list_id", "L1"}, {"title", "Trip"}, {"by_id", "u2"},
            {"assignee_id", JSONValue()}, {"comment_id", JSONValue()}, {"text", JSONValue()}, {"invitation_id", "m1"},
            {"is_folder", false}}));
}

} // namespace
} // namespace tf::cli::testing
