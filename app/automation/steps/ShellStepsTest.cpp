/*
 * Drives the "run" step with real shell processes and checks what it logs, that the event loop
 * keeps turning meanwhile, and what it leaves for the next "wait". A scripted channel answers the
 * server requests, and a Settle on the fake clock counts the model's changes. The runs and waits
 * go through one ScriptCommands, because the state a run leaves there is what the following wait
 * reads.
 */
#include "app/automation/Settle.h"
#include "app/automation/steps/ShellStepsTesting.h"
#include "testing/app/ScriptStepsFixture.h"
#include "testing/app/ScriptedChannel.h"

#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

class ShellSteps : public ScriptStepsFixture {
protected:
    ScriptedChannel channel{*connector};
    app::Settle settle{*model, app::Settle::Sources{&clock, nullptr, {}}};
    std::unique_ptr<app::ScriptCommands> waiting;

    void SetUp() override
    {
        ScriptStepsFixture::SetUp();
        // Only "/root" gets an object with a revision; other requests get a plain success, so that
        // nothing else the program asks for can fail a test.
        channel.reply = [](const JSONValue& request) -> std::optional<JSONValue> {
            if (request["path"]->stringValue() == QStringLiteral("/root")) {
                return FakeChannelServer::ok(JSONValue::object(
                    {{"object", JSONValue::object({{"type", "root"}, {"id", "r-server"}, {"revision", 7}})}}));
            }
            return FakeChannelServer::ok();
        };
        // The settle goes into the context because the run step takes its baseline from it, and
        // would use 0 if the pointer were null.
        waiting = std::make_unique<app::ScriptCommands>(
            app::ScriptCommands::Context{window.get(), model.get(), &settle, &router, &clock, {}});
    }
    void TearDown() override
    {
        // The shell's program is one static for the whole process: a test that replaced it would
        // otherwise hand its own on to the tests after it.
        app::ShellStepsTesting::restoreShell();
        ScriptStepsFixture::TearDown();
    }

    // Returns only when the shell has ended and its lines are logged, so that `logged` can be
    // compared at once.
    void run(const QString& command) { blockOn(waiting->runScriptCommand(QStringLiteral("run"), command)); }

    // A wait on the fake clock, moved on until the wait has given up.
    void waitStep(const QString& argument)
    {
        QCoro::Task<void> task = waiting->runScriptCommand(QStringLiteral("wait"), argument);
        // At most 50 turns of 200 ms, ten seconds of fake time, so that a wait that never ends
        // fails the test and does not hang it. Events are drained before each move so that work
        // already queued runs at the earlier time.
        for (int i = 0; i < 50 && !task.isReady(); ++i) {
            drainEvents();
            clock.advance(std::chrono::milliseconds(200));
        }
        ASSERT_TRUE(task.isReady());
    }

    // Counts from the start of the test and is not reset between steps, so expectations are
    // running totals.
    std::size_t rootReads() const
    {
        std::size_t n = 0;
        for (const JSONValue& request : channel.requests) {
            n += request["path"]->stringValue() == QStringLiteral("/root") ? 1 : 0;
        }
        return n;
    }
};

TEST_F(ShellSteps, TheCommandLineIsTheShellsOneArgumentAndFailuresAndOutputAreLogged)
{
    struct Case {
        const char* command;
        QStringList log;
    };
    // Output is logged before the failure, and a silent success logs nothing. In the last case
    // both streams arrive as one text, "out\nerr\n", whose final newline is trimmed. printf
    // repeats its format for each argument, which gives "a  b|", "c;d|" and "3|".
    const Case cases[] = {
        {"true", {}},
        {"exit 3", {QStringLiteral("snapshot: run failed (3): exit 3")}},
        // Quotes, spaces and ";" are the shell's to read, nothing else's.
        {"printf '%s|' \"a  b\" 'c;d' $((1+2))", {QStringLiteral("snapshot: run printed: a  b|c;d|3|")}},
        {"echo out; echo err >&2; exit 1",
            {QStringLiteral("snapshot: run printed: out\nerr"),
                QStringLiteral("snapshot: run failed (1): echo out; echo err >&2; exit 1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        logged.clear();
        run(QString::fromUtf8(c.command));
        EXPECT_EQ(logged, c.log);
    }
    // A command that fails is only logged; the step itself counts as handled.
    EXPECT_TRUE(app::RunRecords::unhandledSteps().isEmpty());

    // With no process there is no exit code, so the log gives the reason in the place of the
    // number.
    app::ShellStepsTesting::setShell(QStringLiteral("/no/such/shell"));
    logged.clear();
    run(QStringLiteral("true"));
    EXPECT_EQ(logged, QStringList{QStringLiteral("snapshot: run failed (not started): true")});
}

TEST_F(ShellSteps, AHangingCommandHoldsOnlyItsStepWhileTheEventLoopRuns)
{
    QTemporaryDir folder;
    const QString flag = folder.filePath(QStringLiteral("go"));
    // The shell polls for a file that does not exist yet, so the step cannot end before the test
    // creates it.
    QCoro::Task<void> step = waiting->runScriptCommand(
        QStringLiteral("run"), QStringLiteral("while [ ! -e '%1' ]; do sleep 0.02; done").arg(flag));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    EXPECT_TRUE(runUntil([&] { return ticks >= 5; })) << "the loop runs beside the command";
    EXPECT_FALSE(step.isReady());
    // Opening for writing creates the file, which the loop in the shell finds at its next look,
    // about 20 ms later.
    QFile(flag).open(QIODevice::WriteOnly);
    EXPECT_TRUE(runUntil([&] { return step.isReady(); }));
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(ShellSteps, OnlyTheFirstWaitAfterARunReadsTheServersRoot)
{
    // A change is noted first so that the baseline is compared with a count taken after some
    // activity.
    model->noteStoreChange();
    drainEvents();
    const std::int64_t before = settle.changes();
    run(QStringLiteral("true"));
    EXPECT_FALSE(waiting->waitState().anyChange);
    EXPECT_EQ(waiting->waitState().baseline, before);
    // The first run has cleared anyChange, so this one skips the baseline: changes made between
    // two runs still count for the wait.
    run(QStringLiteral("true"));
    EXPECT_EQ(waiting->waitState().baseline, before) << "a second run keeps the first one's count";

    waitStep(QStringLiteral("100"));
    EXPECT_EQ(rootReads(), 1u);
    // The wait has used up the run's request and put the state back, so the next wait has no
    // reason to read the root.
    EXPECT_TRUE(waiting->waitState().anyChange);
    EXPECT_EQ(waiting->waitState().baseline, 0);
    waitStep(QStringLiteral("100"));
    EXPECT_EQ(rootReads(), 1u) << "no run since the last wait";

    // A root that cannot be read leaves the wait without its condition.
    channel.reply = [](const JSONValue&) -> std::optional<JSONValue> {
        return ScriptedChannel::refusal(503, JSONValue::object({}));
    };
    // Everything is refused from here on. The wait still tries the root once, which makes two
    // reads in all, and resets the state as after a successful read.
    run(QStringLiteral("true"));
    waitStep(QStringLiteral("100"));
    EXPECT_EQ(rootReads(), 2u);
    EXPECT_TRUE(waiting->waitState().anyChange);
}

} // namespace
} // namespace tf::testing
