// The order of one push pass where a queued change names a record made
// after it: what the server must hold first goes first, and an answer that
// only says it is not there yet undoes nothing.

#include "core/sync/SyncEngine.h"

#include "core/store/Store.h"
#include "platform/async/Blocking.h"
#include "testing/sync/PushFixture.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using testing::makeList;
using testing::makeTask;

// Runs single push passes against a scripted server, with answers laid down per method and path
// before the pass, and checks the requests it recorded in order. The log lines and refusals
// gathered from the engine tell how each answer was taken. Edits go through the engine's own
// methods, so the queue is filled as in use, while the starting list and to-do are put into the
// store directly.
class SyncEnginePushOrderTest : public testing::SyncEngineFixture {
protected:
    QStringList lines;
    std::vector<Refusal> refusals;

    void SetUp() override
    {
        engine->addLogger([this](const QString& line) { lines << line; });
        engine->addRefusalHandler([this](const Refusal& refusal) { refusals.push_back(refusal); });
        // Putting a record queues nothing: the exact request lists expected below hold no create
        // for either of these.
        put(makeList(QStringLiteral("l1")));
        put(makeTask(QStringLiteral("t1"), QStringLiteral("l1")));
    }

    QStringList sent() const
    {
        // One entry per request, such as "PUT /tasks/t1". Bodies are left out, so two creates of
        // the same kind look alike here.
        QStringList out;
        for (const FakeTransport::Request& request : server->requests)
            out << request.method + QLatin1Char(' ') + request.path;
        return out;
    }

    void rename(const QString& title)
    {
        engine->tasks().updateTask(QStringLiteral("t1"), [&](TaskRecord& task) { task.title = title; });
    }

    // Dereferenced unchecked, so a to-do dropped from the store must not get this far.
    TaskRecord t1() { return *store->fetch<TaskRecord>(QStringLiteral("t1")); }
};

// The edits queue the to-do, the folder, the list and the other list, in that order. The to-do
// names the list and the list names the folder, so the pass sends folder, list, to-do, other list.
TEST_F(SyncEnginePushOrderTest, WhatAChangeNamesGoesFirstAndOnceAndTheRestKeepsTheQueuesOrder)
{
    rename(QStringLiteral("Paint the door"));
    const SharedFolderRecord folder = engine->memberships().createSharedFolder(QStringLiteral("House"));
    const ListRecord list = engine->tasks().createList(QStringLiteral("Doors"), std::nullopt, folder.id);
    engine->tasks().moveTask(QStringLiteral("t1"), list.id);
    // Queued after the list and naming nothing new: keeps its place.
    const ListRecord other = engine->tasks().createList(QStringLiteral("Other"));
    // Two answers for the same path, one for each list created.
    for (const char* path : {"/shared_folders", "/lists", "/lists"})
        server->answer(QStringLiteral("POST"), QString::fromLatin1(path));
    server->answer(QStringLiteral("PUT"), QStringLiteral("/tasks/t1"));

    blockOn(engine->pushPending());

    EXPECT_EQ(sent(), (QStringList{QStringLiteral("POST /shared_folders"), QStringLiteral("POST /lists"),
                                   QStringLiteral("PUT /tasks/t1"), QStringLiteral("POST /lists")}));
    // The two list creates have the same method and path; only the ids in their bodies show that
    // the named list went before the to-do and the other one after it.
    EXPECT_EQ(server->requests.at(1).body[QStringLiteral("id")], JSONValue(list.id));
    EXPECT_EQ(server->requests.at(3).body[QStringLiteral("id")], JSONValue(other.id));
    // One line per change also shows that the to-do wasn't tried early and then sent again.
    EXPECT_EQ(lines.filter(QStringLiteral("push ")),
              (QStringList{QStringLiteral("push create shared_folder ") + folder.id,
                           QStringLiteral("push create list ") + list.id, QStringLiteral("push update task t1"),
                           QStringLiteral("push create list ") + other.id}));
}

// The counterpart to the test above: the same rename and a later list, but no move. The to-do
// doesn't name the new list, so its update stays ahead of the create.
TEST_F(SyncEnginePushOrderTest, WithoutAReferenceAcrossItTheQueueGoesInItsOwnOrder)
{
    rename(QStringLiteral("Paint the door"));
    engine->tasks().createList(QStringLiteral("Doors"));
    server->answer(QStringLiteral("PUT"), QStringLiteral("/tasks/t1"));
    server->answer(QStringLiteral("POST"), QStringLiteral("/lists"));

    blockOn(engine->pushPending());

    EXPECT_EQ(sent(), (QStringList{QStringLiteral("PUT /tasks/t1"), QStringLiteral("POST /lists")}));
}

// The list's create went out but its answer told nothing (it stays
// queued): the server's 404 or 422 to the to-do is about that list, so the
// to-do keeps its title and its place and waits for the next pass.
TEST_F(SyncEnginePushOrderTest, AnAnswerCausedByANamedRecordStillQueuedRevertsNothing)
{
    struct Case {
        const char* name;
        std::int64_t status;
    };
    for (const Case& c : {Case{"gone", 404}, Case{"refused", 422}}) {
        SCOPED_TRACE(c.name);
        // The round before leaves its changes queued on purpose; they would go out again in this
        // one and use up its answers.
        store->write([](sql::Handle& h) { h.execute(QStringLiteral("DELETE FROM pending")); });
        server->requests.clear();
        lines.clear();
        rename(QStringLiteral("Paint the door"));
        const ListRecord list = engine->tasks().createList(QStringLiteral("Doors"));
        engine->tasks().moveTask(QStringLiteral("t1"), list.id);
        // A create naming the unsent list, beside the update of t1, so both kinds of change meet
        // the error status.
        const TaskRecord made = engine->tasks().createTask(list.id, QStringLiteral("Hinges"), {});
        // A successful answer with an empty object holds no copy of the list, so the engine can't
        // settle the create with it.
        server->answer(QStringLiteral("POST"), QStringLiteral("/lists"), JSONValue::object({}));
        server->answerStatus(QStringLiteral("PUT"), QStringLiteral("/tasks/t1"), c.status,
                             JSONValue::object({{"error", "not_found"}}));
        server->answerStatus(QStringLiteral("POST"), QStringLiteral("/tasks"), c.status,
                             JSONValue::object({{"error", "not_found"}}));

        blockOn(engine->pushPending());

        EXPECT_EQ(t1().title, QStringLiteral("Paint the door"));
        EXPECT_EQ(t1().listID, list.id);
        EXPECT_TRUE(store->fetch<TaskRecord>(made.id));
        // Both must still be queued, or the next pass would have nothing to send once the list has
        // arrived.
        EXPECT_TRUE(store->pending(EntityType::task, QStringLiteral("t1")));
        EXPECT_TRUE(store->pending(EntityType::task, made.id));
        EXPECT_TRUE(refusals.empty());
        EXPECT_TRUE(lines.filter(QStringLiteral("gone ")).isEmpty());
        // The log names the record being waited for, which tells this apart from an ordinary 404
        // or 422.
        EXPECT_TRUE(lines.contains(QStringLiteral("waiting task t1: list ") + list.id +
                                   QStringLiteral(" is not on the server yet")));
    }
}

} // namespace
} // namespace tf
