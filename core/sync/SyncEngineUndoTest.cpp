/*
 * Checks undo of deletes from end to end against a fake transport and a real store, with the
 * engine's coroutines run to completion by blockOn or watched through probe. The tests delete
 * tasks, optionally push the delete, then undo and compare the row, the queued change, the undo
 * log and the requests sent. They cover the local road, the server road, a delete still in flight,
 * failures, the depth of the log and undo of one chosen task.
 */
#include "core/sync/SyncEngine.h"

#include "core/net/ApiError.h"
#include "testing/sync/EngineEditFixture.h"
#include "testing/sync/SampleIds.h"
#include "platform/async/Blocking.h"
#include "platform/async/TaskProbe.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using testing::makeList;
using testing::makeTask;
using testing::QueueRow;

using testing::kList;
using testing::kTask;
const QString kRestorePath = QStringLiteral("/tasks/t1/restore");

// Puts the list in the store before each test, because the tasks made here belong to it, and adds
// short readers for the rows, log entries and requests that the tests compare.
class SyncEngineUndoTest : public testing::EngineEditFixture {
protected:
    void SetUp() override
    {
        EngineEditFixture::SetUp();
        put(makeList(kList));
    }

    std::int64_t entries() { return rows("undo_log"); }
    std::optional<TaskRecord> taskRow(const QString& id = kTask) { return store->fetch<TaskRecord>(id); }

    // Gives each recorded request as method, space and path, for example "POST /tasks/t1/restore",
    // so one comparison covers both the number and the order of requests.
    QStringList sent() const
    {
        QStringList out;
        for (const FakeTransport::Request& request : server->requests)
            out << request.method + QLatin1Char(' ') + request.path;
        return out;
    }

    // Gets the queued delete accepted by the server, which closes the local road for a later undo.
    // The recorded requests are cleared afterwards, so sent() then lists just what the undo itself
    // sends.
    void pushTheDelete()
    {
        server->answer(QStringLiteral("DELETE"), QStringLiteral("/tasks/t1"));
        blockOn(engine->pushPending());
        server->requests.clear();
    }
};

// Runs each state the queue can be in before the delete, online and offline. Only a delete that
// was already sent needs the server; the other three states come back locally with no request,
// whatever the connection.
TEST_F(SyncEngineUndoTest, UndoPutsTheToDoBackWithTheChangeQueuedBeforeItsDelete)
{
    enum class Prior { nothing, neverSentCreate, queuedUpdate, deleteSent };
    struct Case {
        const char* name;
        Prior prior;
        bool offline;
        std::optional<QString> queuedKind; // afterwards
        bool rowBack;
        bool offlineError;
        QStringList requests;
    };
    const QStringList restore = {QStringLiteral("POST ") + kRestorePath};
    const std::vector<Case> cases = {
        {"nothing queued, offline", Prior::nothing, true, std::nullopt, true, false, {}},
        {"nothing queued, online", Prior::nothing, false, std::nullopt, true, false, {}},
        {"create never sent, offline", Prior::neverSentCreate, true, QStringLiteral("create"), true, false, {}},
        {"create never sent, online", Prior::neverSentCreate, false, QStringLiteral("create"), true, false, {}},
        {"queued update, offline", Prior::queuedUpdate, true, QStringLiteral("update"), true, false, {}},
        {"queued update, online", Prior::queuedUpdate, false, QStringLiteral("update"), true, false, {}},
        {"delete sent, offline", Prior::deleteSent, true, std::nullopt, false, true, {}},
        {"delete sent, online", Prior::deleteSent, false, std::nullopt, true, false, restore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store, server and engine are shared by the cases, so rows, requests and the offline
        // switch left by the previous case are reset first.
        testing::clearTables(*store, {"tasks", "pending", "bases", "sent_creates", "undo_log"});
        server->requests.clear();
        engine->setOffline(false);
        // Another queued change, so that a fresh sequence number shows.
        put(makeTask(QStringLiteral("t-other"), kList));
        engine->tasks().updateTask(QStringLiteral("t-other"), [](TaskRecord& t) { t.starred = true; });
        if (c.prior == Prior::neverSentCreate) {
            TaskEdits::NewTask options;
            options.id = kTask;
            engine->tasks().createTask(kList, QStringLiteral("To-do t1"), options);
        } else {
            put(makeTask(kTask, kList));
        }
        if (c.prior == Prior::queuedUpdate)
            engine->tasks().updateTask(kTask, [](TaskRecord& t) { t.title = QStringLiteral("Edited"); });
        // Taken after the edit, so in the queued update cases undo has to bring back the title
        // "Edited" and not "To-do t1".
        const TaskRecord before = *taskRow();
        const std::optional<QueueRow> queuedBefore = queued(EntityType::task, kTask);
        engine->tasks().deleteTask(kTask);
        if (c.prior == Prior::deleteSent) {
            // Only the delete goes out.
            store->write([](sql::Handle& h) { Store::dropPending(EntityType::task, QStringLiteral("t-other"), h); });
            pushTheDelete();
            server->answer(QStringLiteral("POST"), kRestorePath, JSONValue::object({{"changes", JSONValue::array({})}}));
        }
        // Switched after the push above, which needs its answer from the server even in the
        // offline case.
        engine->setOffline(c.offline);

        std::optional<TaskRecord> restored;
        bool offlineError = false;
        try {
            restored = blockOn(engine->undoDelete());
        } catch (const EngineError& e) {
            offlineError = e.kind() == EngineError::Kind::Offline;
        }

        EXPECT_EQ(offlineError, c.offlineError);
        EXPECT_EQ(sent(), c.requests);
        // The entry is used up by a successful undo on either road, but stays when undo throws for
        // being offline, so it can be tried again later.
        EXPECT_EQ(entries(), c.offlineError ? 1 : 0);
        // The row is checked only when no request went out. On the server road the reply carries
        // an empty list of changes, so the row is not back yet and undo returns the logged task.
        if (c.requests.isEmpty()) {
            EXPECT_EQ(taskRow().has_value(), c.rowBack);
        }
        if (c.rowBack) {
            ASSERT_TRUE(restored);
            EXPECT_EQ(restored->json(), before.json());
        }
        const std::optional<QueueRow> after = queued(EntityType::task, kTask);
        EXPECT_EQ(after ? std::optional(after->kind) : std::nullopt, c.queuedKind);
        if (c.prior == Prior::neverSentCreate) {
            ASSERT_TRUE(after);
            EXPECT_EQ(after->generation, 1);
            // The create is queued anew at the end: it starts again at generation 1 and stands
            // behind the other task's change, which was queued before it.
            EXPECT_GT(after->seq, queued(EntityType::task, QStringLiteral("t-other"))->seq);
        }
        if (c.prior == Prior::queuedUpdate) {
            // An update returns to its old place in the queue, with the same sequence number, but
            // one generation higher: generation n before the delete is n + 1 after the undo.
            EXPECT_EQ(after, queuedBefore ? std::optional(QueueRow{queuedBefore->kind, queuedBefore->generation + 1,
                                                                  queuedBefore->seq})
                                          : std::nullopt);
            // The base still holds the title from before the edit, as JSON text with its quotes,
            // so the restored update keeps what it was made against.
            EXPECT_EQ(baseField(EntityType::task, kTask, QStringLiteral("title")), QStringLiteral("\"To-do t1\""));
        }
        if (c.prior == Prior::nothing) {
            EXPECT_EQ(store->base(EntityType::task, kTask), std::nullopt);
        }
    }
}

// When the restore reply contains the task, undo returns that row and not the logged copy, so the
// title is "As restored" and not "To-do t1".
TEST_F(SyncEngineUndoTest, TheServerRoadReturnsTheRowTheRestoreBroughtBackOrElseTheLoggedToDo)
{
    put(testing::makeMembership(QStringLiteral("m1"), testing::kMe, kList));
    put(makeTask(kTask, kList));
    engine->tasks().deleteTask(kTask);
    pushTheDelete();
    TaskRecord fromServer = makeTask(kTask, kList, 9);
    fromServer.title = QStringLiteral("As restored");
    JSONValue::Object object = fromServer.json();
    // A record in the reply's changes names its type beside its own fields, which json() leaves to
    // be added here.
    object[QStringLiteral("type")] = JSONValue(QStringLiteral("task"));
    server->answer(QStringLiteral("POST"), kRestorePath,
                   JSONValue::object({{"changes", JSONValue::array({JSONValue(object)})}}));

    const std::optional<TaskRecord> restored = blockOn(engine->undoDelete());

    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->title, QStringLiteral("As restored"));
    // Stale until the walk reads it again.
    EXPECT_EQ(taskRow()->revision, -1);
    // The row from the reply is stored with revision -1 although the server sent 9, and the engine
    // notes that a walk is due to settle it.
    EXPECT_TRUE(engine->walkOwed());
    EXPECT_EQ(server->requests.back().body, JSONValue::object({}));
}

TEST_F(SyncEngineUndoTest, ADeleteBeingSentIsWaitedForBeforeTheServerIsAsked)
{
    put(makeTask(kTask, kList));
    engine->tasks().deleteTask(kTask);
    // The answer is withheld, so the push stays suspended with the delete in flight while undo is
    // called.
    server->hold(QStringLiteral("DELETE"), QStringLiteral("/tasks/t1"));
    auto pass = probe(engine->pushPending());
    engine->setOffline(true);
    server->answer(QStringLiteral("POST"), kRestorePath, JSONValue::object({}));

    // Offline with the delete on its way: undo still waits for its answer.
    auto undo = probe(engine->undoDelete());
    EXPECT_FALSE(undo->done());
    // Back online before the answer is released, because resolving it lets the waiting undo
    // continue at once, and undo tests the connection again under the lock and would throw.
    engine->setOffline(false);
    server->held(0).resolve(JSONValue::object({}));

    ASSERT_TRUE(pass->done());
    ASSERT_TRUE(undo->done());
    EXPECT_TRUE(undo->value().has_value());
    // The order shows the wait: the restore goes out after the delete has been answered, and the
    // delete is sent once.
    EXPECT_EQ(sent(), (QStringList{QStringLiteral("DELETE /tasks/t1"), QStringLiteral("POST ") + kRestorePath}));
    EXPECT_EQ(entries(), 0);
}

// Each case makes undo throw at a different point: reading the entry, putting back the row, or the
// server's reply. In all of them the database has to stay as it was and the network lock has to be
// free again.
TEST_F(SyncEngineUndoTest, AFailedUndoThrowsAndKeepsTheEntry)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"malformed log object",
         [&] {
             testing::putRawUndo(*store, QStringLiteral("task"), QStringLiteral("t1"),
                                 QStringLiteral("{\"id\": \"t1\", broken"));
         }},
        {"a row with the id",
         [&] {
             put(makeTask(kTask, kList));
             engine->tasks().deleteTask(kTask);
             // A row with the same id is present again by the time of the undo, so the logged task
             // cannot simply be put back.
             put(makeTask(kTask, kList));
         }},
        {"restore refused",
         [&] {
             put(makeTask(kTask, kList));
             engine->tasks().deleteTask(kTask);
             pushTheDelete();
             server->answerStatus(QStringLiteral("POST"), kRestorePath, 404);
         }},
        {"restore unavailable",
         [&] {
             put(makeTask(kTask, kList));
             engine->tasks().deleteTask(kTask);
             pushTheDelete();
             server->answerStatus(QStringLiteral("POST"), kRestorePath, 503);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::clearTables(*store, {"tasks", "pending", "bases", "undo_log"});
        c.arrange();
        // Taken after the arrangement, so the comparison covers only what the failed undo did, the
        // log entry included.
        const QString before = everything();

        EXPECT_THROW(blockOn(engine->undoDelete()), TfError);

        EXPECT_EQ(everything(), before);
        EXPECT_FALSE(engine->networkBusy());
    }
}

// Deletes one task more than the log holds, so the first entry is pushed out, then undoes the rest
// from newest to oldest.
TEST_F(SyncEngineUndoTest, TheLogKeepsTheNewestEntriesAndNamesWhatTheNextUndoRestores)
{
    EXPECT_EQ(store->lastUndoable(), std::nullopt);
    EXPECT_EQ(blockOn(engine->undoDelete()), std::nullopt);
    for (int i = 1; i <= Store::undoDepth + 1; ++i) {
        // Pads the number to two digits, so 1 gives "t01", the id looked for below.
        const QString id = QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0'));
        put(makeTask(id, kList));
        engine->tasks().deleteTask(id);
    }
    EXPECT_EQ(entries(), Store::undoDepth);
    EXPECT_EQ(rows("undo_log", "entity_id", QStringLiteral("t01")), 0);

    // Stops at 2 because the entry of t01 is gone. Before each undo, lastUndoable has to give the
    // title of the very task that the undo then returns.
    for (int i = Store::undoDepth + 1; i >= 2; --i) {
        const QString id = QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0'));
        ASSERT_EQ(store->lastUndoable(), QStringLiteral("To-do ") + id);
        const std::optional<TaskRecord> restored = blockOn(engine->undoDelete());
        ASSERT_TRUE(restored);
        EXPECT_EQ(restored->id, id);
    }
    // The first delete fell out of the log.
    EXPECT_EQ(store->lastUndoable(), std::nullopt);
    EXPECT_FALSE(taskRow(QStringLiteral("t01")));
}

// Once the server accepts a queued update, an older log entry must stop remembering it, or undo
// would queue a change that has already settled.
TEST_F(SyncEngineUndoTest, AChangeThatSettlesMakesUndoRestoreToNoQueuedChange)
{
    // An earlier delete of the to-do, taken back by a failed push: its entry
    // still remembers the update queued before it.
    put(makeTask(kTask, kList));
    store->write([](sql::Handle& h) {
        Store::recordUndo(EntityType::task, kTask, makeTask(kTask, kList).json(), PendingKind::update, h);
    });
    engine->tasks().updateTask(kTask, [](TaskRecord& t) { t.title = QStringLiteral("Edited"); });
    TaskRecord accepted = makeTask(kTask, kList, 6);
    accepted.title = QStringLiteral("Edited");
    JSONValue::Object object = accepted.json();
    object[QStringLiteral("type")] = JSONValue(QStringLiteral("task"));
    server->answer(QStringLiteral("PUT"), QStringLiteral("/tasks/t1"), JSONValue::object({{"object", JSONValue(object)}}));

    blockOn(engine->pushPending());

    EXPECT_EQ(pendingCount(), 0);
    // The entry itself survives the push; only its remembered change is cleared to null.
    EXPECT_EQ(testing::rowsWhereNull(*store, "undo_log", "prior_pending"), 1);
}

TEST_F(SyncEngineUndoTest, UndoOfOneToDoTakesItsOwnEntryAndLeavesNewerOnes)
{
    for (const char* id : {"t1", "t2", "t3"}) {
        put(makeTask(QString::fromLatin1(id), kList));
        engine->tasks().deleteTask(QString::fromLatin1(id));
    }
    struct Case {
        const char* id;
        bool restored;
        std::optional<QString> nextUndo; // the title the plain undo would bring back
    };
    // The cases build on each other and their order matters. Undoing t1 uses up its entry, so the
    // second try finds none and returns nothing, as for an id never deleted. Undoing t3 then
    // leaves t2 as the next one.
    const Case cases[] = {
        {"t1", true, QStringLiteral("To-do t3")},
        {"t1", false, QStringLiteral("To-do t3")},
        {"t-never", false, QStringLiteral("To-do t3")},
        {"t3", true, QStringLiteral("To-do t2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::optional<TaskRecord> restored = blockOn(engine->undoDelete(QString::fromLatin1(c.id)));
        EXPECT_EQ(restored.has_value(), c.restored);
        if (c.restored) {
            EXPECT_TRUE(taskRow(QString::fromLatin1(c.id)));
        }
        EXPECT_EQ(store->lastUndoable(), c.nextUndo);
    }
    // No case undid t2, so undoing its neighbours on both sides must not have brought it back.
    EXPECT_FALSE(taskRow(QStringLiteral("t2")));
}

} // namespace
} // namespace tf
