// The push round after a writing tool's local edit: a refusal of its own
// record is the server's words with the edit undone; a busy or absent
// server leaves the edit queued and says so.

#include "cli/WriteRound.h"

#include "core/net/ApiError.h"
#include "platform/async/Blocking.h"
#include "testing/store/RecordMakers.h"
#include "testing/sync/ServerObjectFixture.h"

#include <gtest/gtest.h>

namespace tf::cli {
namespace {

using tf::testing::makeList;
using tf::testing::makeTask;
using tf::testing::wire;

class WriteRoundTest : public tf::testing::ServerObjectFixture {
protected:
    void SetUp() override
    {
        put(makeList(QStringLiteral("l1")));
        TaskRecord task = makeTask(QStringLiteral("t1"), QStringLiteral("l1"));
        task.title = QStringLiteral("Old");
        put(task);
    }
    // Needs t1 in the store, which SetUp sees to; a refused edit puts the old row back rather than
    // removing it.
    QString title() { return store->fetch<TaskRecord>(QStringLiteral("t1"))->title; }
};

TEST_F(WriteRoundTest, TellsWhatTheServerKeptOfTheCallsOwnRecords)
{
    const JSONValue refusedBody = JSONValue::object({{"message", "Viewers can't change to-dos"}});
    // One server reply and what must follow from it. `refusal` and `queued` are the round's
    // answers, `titleAfter` and `stillPending` the store's state: a 403 gives words, "Old" and
    // nothing pending, while a 503 gives no words, "New" and a change still pending.
    struct Case {
        const char* name;
        std::function<void(FakeTransport&)> script;
        std::optional<QString> refusal;
        bool queued;
        const char* titleAfter;
        bool stillPending;
    };
    // The lambdas that use `refusedBody` hold it by reference, which works because the table is
    // run within this function.
    const std::vector<Case> cases = {
        {"kept",
            [](FakeTransport& s) {
                TaskRecord saved = makeTask(QStringLiteral("t1"), QStringLiteral("l1"), 6);
                saved.title = QStringLiteral("New");
                s.answer(QStringLiteral("PUT"), QStringLiteral("/tasks/t1"), JSONValue::object({{"object", wire(saved)}}));
            },
            std::nullopt, false, "New", false},
        {"refused: the server's words, the edit undone",
            [&](FakeTransport& s) { s.answerStatus(QStringLiteral("PUT"), QStringLiteral("/tasks/t1"), 403, refusedBody); },
            QStringLiteral("The server refused it (HTTP 403): Viewers can't change to-dos"), false, "Old", false},
        {"unprocessable", [&](FakeTransport& s) { s.answerStatus(QStringLiteral("PUT"), QStringLiteral("/tasks/t1"), 422, refusedBody); },
            QStringLiteral("The server refused it (HTTP 422): Viewers can't change to-dos"), false, "Old", false},
        {"busy: queued", [](FakeTransport& s) { s.answerStatus(QStringLiteral("PUT"), QStringLiteral("/tasks/t1"), 503); },
            std::nullopt, true, "New", true},
        {"too many requests: queued", [](FakeTransport& s) { s.answerStatus(QStringLiteral("PUT"), QStringLiteral("/tasks/t1"), 429); },
            std::nullopt, true, "New", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest calls SetUp once for the whole test, so each case puts the rows back itself; t1
        // would otherwise keep the title the case before left.
        startOver();
        SetUp();
        server->requests.clear();
        c.script(*server);

        // Constructed anew for each case, so the refusals and the queued flag start out empty.
        WriteRound round(*engine);
        engine->tasks().updateTask(QStringLiteral("t1"), [](TaskRecord& t) { t.title = QStringLiteral("New"); });
        blockOn(round.run());

        EXPECT_EQ(round.refusalOf({QStringLiteral("t1")}), c.refusal);
        // Another record's refusal is not the call's.
        EXPECT_EQ(round.refusalOf({QStringLiteral("t2")}), std::nullopt);
        EXPECT_EQ(round.queued(), c.queued);
        EXPECT_EQ(title(), QString::fromLatin1(c.titleAfter));
        // The pending entry tells the two outcomes without a refusal apart: gone when the server
        // kept the edit, still there after a 503 or 429.
        EXPECT_EQ(store->pending(EntityType::task, QStringLiteral("t1")).has_value(), c.stillPending);
    }
}

TEST_F(WriteRoundTest, HearsNoRefusalAfterItsRound)
{
    WriteRound round(*engine);
    // No edit has been made yet, so this round ends without a refusal and cancels its
    // subscription.
    blockOn(round.run());
    // A later round refuses the edit: this call's round is over and says nothing.
    engine->tasks().updateTask(QStringLiteral("t1"), [](TaskRecord& t) { t.title = QStringLiteral("New"); });
    server->answerStatus(QStringLiteral("PUT"), QStringLiteral("/tasks/t1"), 403, JSONValue::object({{"message", "no"}}));
    // The 403 arrives while `round` is still alive, so the empty answer comes from the cancelled
    // subscription and not from the object's destruction.
    blockOn(engine->pushPending());
    EXPECT_EQ(round.refusalOf({QStringLiteral("t1")}), std::nullopt);
}

} // namespace
} // namespace tf::cli
