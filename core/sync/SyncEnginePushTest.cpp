/*
 * Runs the engine's push pass against a fake transport and checks which requests go out, which log
 * lines appear and what stays in the store. Tests write rows with put, queue changes by seeding
 * them or through the engine's own edit calls, script the replies, then run pushPending. Replies
 * scripted for the same method and path are used in the order they were added, so a conflict can
 * be followed by a success. blockOn runs a pass to its end, while probe starts one and lets the
 * test edit rows during a held request. Tests that loop over cases share one store and transport,
 * so they clear what would leak into the next case.
 */
#include "core/sync/SyncEngine.h"

#include "core/net/ApiError.h"
#include "testing/sync/PushFixture.h"
#include "platform/async/Blocking.h"
#include "platform/async/TaskProbe.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <stdexcept>

namespace tf {
namespace {

using testing::makeList;
using testing::makeTask;
using testing::taskObject;

class SyncEnginePushTest : public testing::SyncEngineFixture {
protected:
    // Collects the engine's log in order, which lets a test see changes that were taken up but
    // never became a request, such as a dropped root change.
    QStringList lines;

    void SetUp() override
    {
        engine->addLogger([this](const QString& line) { lines << line; });
        // Tasks in these tests hang from this list. put stores a row without queueing a change, so
        // the queue starts empty.
        put(makeList(QStringLiteral("l1")));
    }

    // Lists requests as "METHOD path" in the order they were made, including ones that are still
    // held or were answered with an error.
    QStringList sent() const
    {
        QStringList out;
        for (const FakeTransport::Request& request : server->requests)
            out << request.method + QLatin1Char(' ') + request.path;
        return out;
    }

    std::int64_t queued() { return rows("pending"); }

    // Dereferences the lookup unchecked, so the task must exist. A test where the row may be gone
    // calls Store::find itself and looks at the optional.
    TaskRecord storedTask(const QString& id)
    {
        return *store->read([&](sql::Handle& h) { return Store::find<TaskRecord>(id, h); });
    }

    ListRecord storedList(const QString& id)
    {
        return *store->read([&](sql::Handle& h) { return Store::find<ListRecord>(id, h); });
    }

    // Edits through the engine and not the store, so the edit also queues an update for the next
    // pass. put would change the row without queueing anything.
    void editTask(const QString& id, const QString& title)
    {
        engine->tasks().updateTask(id, [&](TaskRecord& task) { task.title = title; });
    }
};

TEST_F(SyncEnginePushTest, APassPushesInQueueOrderAndDropsRootChangesUnsent)
{
    put(makeTask(QStringLiteral("t1"), QStringLiteral("l1")));
    put(makeTask(QStringLiteral("t2"), QStringLiteral("l1")));
    seedPending(EntityType::task, QStringLiteral("t1"), PendingKind::update);
    // A root change is logged like the others but taken off the queue with no request. Of the
    // three changes seeded here, the root is dropped and the delete is settled, which leaves one.
    seedPending(EntityType::root, QStringLiteral("root"), PendingKind::update);
    seedPending(EntityType::task, QStringLiteral("t2"), PendingKind::delete_);
    server->answer(QStringLiteral("PUT"), QStringLiteral("/tasks/t1"), JSONValue::object({}));
    server->answer(QStringLiteral("DELETE"), QStringLiteral("/tasks/t2"));

    blockOn(engine->pushPending());

    EXPECT_EQ(lines, (QStringList{QStringLiteral("push update task t1"), QStringLiteral("push update root root"),
                                  QStringLiteral("push delete task t2")}));
    EXPECT_EQ(sent(), (QStringList{QStringLiteral("PUT /tasks/t1"), QStringLiteral("DELETE /tasks/t2")}));
    // The PUT's reply named nothing, so its change waits for a later pass.
    EXPECT_EQ(queued(), 1);
}

// Deletes are used because they let one loop cover every listed type, files and pages included.
// The log names a type by its raw value, while the path is built from its table name.
TEST_F(SyncEnginePushTest, EachTypeGoesToItsOwnCollectionInQueueOrder)
{
    // Settings, and creates of files and pages, have pushes of their own.
    const std::vector<EntityType> types = {
        EntityType::link,         EntityType::user,           EntityType::list,       EntityType::listMembership,
        EntityType::privateFolder, EntityType::sharedFolder,  EntityType::folderMembership,
        EntityType::listPreference, EntityType::note,         EntityType::comment,    EntityType::reminder,
        EntityType::readMarker,   EntityType::subtask,        EntityType::itemLink,   EntityType::file,
        EntityType::page,         EntityType::task,
    };
    // Both expectations grow in the same loop that fills the queue, so the comparisons check the
    // order of the pass and not just its contents.
    QStringList expectedLines, expectedSent;
    for (EntityType type : types) {
        const QString id = QStringLiteral("x-") + type.rawValue();
        seedPending(type, id, PendingKind::delete_);
        expectedLines << QStringLiteral("push delete ") + type.rawValue() + QLatin1Char(' ') + id;
        expectedSent << QStringLiteral("DELETE /") + type.table() + QLatin1Char('/') + id;
    }
    // Answers requests that have no scripted reply. An empty object is enough to settle a delete,
    // although it would leave an update queued.
    server->fallback = [](const FakeTransport::Request&) { return JSONValue::object({}); };

    blockOn(engine->pushPending());

    EXPECT_EQ(lines, expectedLines);
    EXPECT_EQ(sent(), expectedSent);
    EXPECT_EQ(queued(), 0);
}

// A 429 ends the whole pass and reaches the caller as an ApiError. t1 is settled, t2 is logged and
// sent but stays queued, and t3 is not even logged, so two of the three changes remain.
TEST_F(SyncEnginePushTest, ABusyAnswerStopsThePassAndLeavesLaterChangesUnsentAndUnlogged)
{
    for (const char* id : {"t1", "t2", "t3"}) {
        put(makeTask(QString::fromLatin1(id), QStringLiteral("l1")));
        seedPending(EntityType::task, QString::fromLatin1(id), PendingKind::delete_);
    }
    server->answer(QStringLiteral("DELETE"), QStringLiteral("/tasks/t1"));
    server->answerStatus(QStringLiteral("DELETE"), QStringLiteral("/tasks/t2"), 429);

    EXPECT_THROW(blockOn(engine->pushPending()), ApiError);

    EXPECT_EQ(lines, (QStringList{QStringLiteral("push delete task t1"), QStringLiteral("push delete task t2")}));
    EXPECT_EQ(queued(), 2);
    // The throw must not leave t2 marked as being deleted, or the mark would outlive the pass that
    // set it.
    EXPECT_TRUE(engine->deleting().empty());
}

// The engine goes offline while the first delete is in flight. Its reply is still processed and
// settles t1, and only then does the pass stop, with t2 unsent and queued.
TEST_F(SyncEnginePushTest, GoingOfflineEndsThePassAfterTheCurrentChange)
{
    for (const char* id : {"t1", "t2"}) {
        put(makeTask(QString::fromLatin1(id), QStringLiteral("l1")));
        seedPending(EntityType::task, QString::fromLatin1(id), PendingKind::delete_);
    }
    server->hold(QStringLiteral("DELETE"), QStringLiteral("/tasks/t1"));
    // The pass runs as far as the held DELETE and waits there, which puts the setOffline call in
    // the middle of a change and not between passes.
    auto pass = probe(engine->pushPending());
    engine->setOffline(true);
    server->held(0).resolve(JSONValue::object({}));

    ASSERT_TRUE(pass->done());
    pass->value();
    EXPECT_EQ(sent(), QStringList{QStringLiteral("DELETE /tasks/t1")});
    EXPECT_EQ(queued(), 1);
}

TEST_F(SyncEnginePushTest, UnreadableQueueRowsStayQueuedWhileThePassGoesOn)
{
    // These rows are written raw because "gadget" is no entity type and "morph" no pending kind,
    // so the typed seeding helper could not express them. They come first in the queue to show
    // that the pass gets beyond them.
    store->write([](sql::Handle& h) {
        testing::putRawPending(h, QStringLiteral("gadget"), QStringLiteral("g1"), QStringLiteral("update"), 1, 1);
        testing::putRawPending(h, QStringLiteral("task"), QStringLiteral("x1"), QStringLiteral("morph"), 1, 2);
    });
    seedPending(EntityType::page, QStringLiteral("p1"), PendingKind::create);
    put(makeTask(QStringLiteral("t1"), QStringLiteral("l1")));
    seedPending(EntityType::task, QStringLiteral("t1"), PendingKind::delete_);
    server->answer(QStringLiteral("DELETE"), QStringLiteral("/tasks/t1"));

    blockOn(engine->pushPending());

    EXPECT_EQ(sent(), QStringList{QStringLiteral("DELETE /tasks/t1")});
    EXPECT_EQ(queued(), 2) << "the unreadable rows; a page create whose page is gone is dropped unsent";
    EXPECT_TRUE(lines.contains(QStringLiteral("push: skipping unreadable change update gadget g1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("push: skipping unreadable change morph task x1")));
}

// A success and a 404 both settle a delete, since in either case the server no longer has the
// record. A conflict is retried within the same pass against another revision.
TEST_F(SyncEnginePushTest, DeleteAnswersSettleDropRetryOrKeepTheChange)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::int64_t, JSONValue>> answers; // status 0: success
        QList<std::int64_t> revisionsSent;
        std::int64_t queuedAfter;
    };
    // The first revision sent is the 7 seeded in the base. After a 409 that carries a current
    // copy, the retry takes that copy's revision, 12. Without one it counts up by one, from 7 to
    // 8.
    const std::vector<Case> cases = {
        {"success", {{0, JSONValue::object({})}}, {7}, 0},
        {"gone", {{404, JSONValue()}}, {7}, 0},
        {"conflict with current",
         {{409, JSONValue::object({{"current", JSONValue::object({{"revision", 12}})}})}, {0, JSONValue::object({})}},
         {7, 12},
         0},
        {"conflict without current", {{409, JSONValue::object({})}, {0, JSONValue::object({})}}, {7, 8}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The transport outlives each case, so old requests would otherwise show up in the list of
        // revisions below.
        server->requests.clear();
        put(makeTask(QStringLiteral("t1"), QStringLiteral("l1")));
        engine->tasks().deleteTask(QStringLiteral("t1"));
        // The base is seeded after the delete with 7, which differs from the 5 that makeTask gives
        // the row by default, so a match proves that the base supplied the revision.
        seedBase(EntityType::task, QStringLiteral("t1"), {{QStringLiteral("revision"), JSONValue(7)}});
        for (const auto& [status, body] : c.answers) {
            if (status == 0)
                server->answer(QStringLiteral("DELETE"), QStringLiteral("/tasks/t1"), body);
            else
                server->answerStatus(QStringLiteral("DELETE"), QStringLiteral("/tasks/t1"), status, body);
        }

        blockOn(engine->pushPending());

        QList<std::int64_t> revisions;
        // A revision that is not an integer becomes -1, which matches no expected value and so
        // fails the comparison.
        for (const FakeTransport::Request& request : server->requests)
            revisions << request.body[QStringLiteral("revision")]->intValue().value_or(-1);
        EXPECT_EQ(revisions, c.revisionsSent);
        EXPECT_EQ(queued(), c.queuedAfter);
        // Settling a delete removes its base along with the queued change.
        EXPECT_EQ(rows("bases"), 0);
        EXPECT_EQ(testing::rowsWhereNull(*store, "undo_log", "prior_pending", false), 0);
    }
}

// A delete gives up after 20 conflicts in one pass. The pass then returns normally and keeps the
// change for later.
TEST_F(SyncEnginePushTest, TwentyConflictsOnADeleteLeaveItQueued)
{
    put(makeTask(QStringLiteral("t1"), QStringLiteral("l1")));
    engine->tasks().deleteTask(QStringLiteral("t1"));
    // More conflicts are scripted than the pass may use, so it is the limit that stops it and not
    // a shortage of replies.
    for (int i = 0; i < 25; ++i)
        server->answerStatus(QStringLiteral("DELETE"), QStringLiteral("/tasks/t1"), 409);

    blockOn(engine->pushPending());

    EXPECT_EQ(server->requests.size(), 20u);
    EXPECT_EQ(queued(), 1);
    EXPECT_TRUE(engine->deleting().empty());
}

TEST_F(SyncEnginePushTest, AnUpdateReplyWritesTheRowUnlessItWasEditedMeanwhile)
{
    put(makeTask(QStringLiteral("t1"), QStringLiteral("l1"), 5));
    editTask(QStringLiteral("t1"), QStringLiteral("mine"));
    server->answer(QStringLiteral("PUT"), QStringLiteral("/tasks/t1"),
                   JSONValue::object({{"object", taskObject(QStringLiteral("t1"), 6, QStringLiteral("mine"))}}));
    // Queued behind the answer above: the first PUT gets that answer at once, and the second PUT,
    // sent by the later pass, is held.
    server->hold(QStringLiteral("PUT"), QStringLiteral("/tasks/t1"));

    blockOn(engine->pushPending());
    EXPECT_EQ(server->requests.at(0).body[QStringLiteral("revision")]->intValue(), 5);
    EXPECT_EQ(storedTask(QStringLiteral("t1")).revision, 6);
    EXPECT_EQ(queued(), 0);
    EXPECT_TRUE(lines.contains(QStringLiteral("reply: task t1 r6 due nil gen 1")));

    editTask(QStringLiteral("t1"), QStringLiteral("second"));
    auto pass = probe(engine->pushPending());
    // The title changes after "second" was sent but before its reply arrives, so the reply
    // describes an older state than the row.
    editTask(QStringLiteral("t1"), QStringLiteral("third"));
    server->held(0).resolve(
        JSONValue::object({{"object", taskObject(QStringLiteral("t1"), 7, QStringLiteral("second"))}}));
    ASSERT_TRUE(pass->done());
    pass->value();

    // The reply may not overwrite the newer title, but its revision is still taken over in both
    // row and base. "third" stays queued as an update and will go out against revision 7, not
    // against the outdated 6.
    const TaskRecord task = storedTask(QStringLiteral("t1"));
    EXPECT_EQ(task.title, QStringLiteral("third"));
    EXPECT_EQ(task.revision, 7);
    const auto pending = store->pending(EntityType::task, QStringLiteral("t1"));
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->kind, PendingKind::update);
    EXPECT_EQ(store->base(EntityType::task, QStringLiteral("t1"))->at(QStringLiteral("revision")).intValue(), 7);
}

// The reply settles the change, yet the stored list stays at 5 although the server answered with
// 6. A task takes the revision from such a reply, so the two kinds must not be handled alike here.
TEST_F(SyncEnginePushTest, ATreeRecordKeepsItsRevisionOnUpdate)
{
    engine->tasks().renameList(QStringLiteral("l1"), QStringLiteral("Renamed"));
    server->answer(QStringLiteral("PUT"), QStringLiteral("/lists/l1"),
                   JSONValue::object({{"object", JSONValue::object({{"type", "list"},
                                                                    {"id", "l1"},
                                                                    {"revision", 6},
                                                                    {"title", "Renamed"},
                                                                    {"position", "a0"},
                                                                    {"inbox", false}})}}));
    blockOn(engine->pushPending());

    const auto list = store->read([](sql::Handle& h) { return Store::find<ListRecord>(QStringLiteral("l1"), h); });
    EXPECT_EQ(list->revision, 5);
    EXPECT_EQ(list->title, QStringLiteral("Renamed"));
    EXPECT_EQ(queued(), 0);
}

// A create whose outcome is unknown is sent again with the body recorded at the first attempt.
// Edits made since then do not alter it; they follow as an update once the create is confirmed.
TEST_F(SyncEnginePushTest, ACreateEditedMeanwhileBecomesAnUpdateAndAResentCreateSendsTheFirstBody)
{
    const TaskRecord created = engine->tasks().createTask(QStringLiteral("l1"), QStringLiteral("first"), {});
    const QString path = QStringLiteral("/tasks");
    // The first reply is lost on the way: the body sent stays recorded.
    server->fail(QStringLiteral("POST"), path, std::make_exception_ptr(std::runtime_error("connection reset")));
    EXPECT_THROW(blockOn(engine->pushPending()), std::runtime_error);
    EXPECT_EQ(queued(), 1);

    editTask(created.id, QStringLiteral("edited"));
    server->hold(QStringLiteral("POST"), path);
    auto pass = probe(engine->pushPending());
    // Second edit, made while the resent create is in flight, so the confirmed title "first" is
    // older than the row when the reply lands.
    editTask(created.id, QStringLiteral("edited again"));
    ASSERT_EQ(server->heldCount(), 1u);
    EXPECT_EQ(server->held(0).request.body[QStringLiteral("title")]->stringValue(), QStringLiteral("first"));
    JSONValue reply = taskObject(created.id, 3, QStringLiteral("first"));
    server->held(0).resolve(JSONValue::object({{"object", reply}}));
    ASSERT_TRUE(pass->done());
    pass->value();

    const TaskRecord task = storedTask(created.id);
    EXPECT_EQ(task.title, QStringLiteral("edited again"));
    EXPECT_EQ(task.revision, 3);
    // The server now knows the record, so the remaining change must be an update; a second create
    // would be wrong. The recorded body is dropped at the same time.
    const auto pending = store->pending(EntityType::task, created.id);
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->kind, PendingKind::update);
    EXPECT_EQ(rows("sent_creates"), 0);
}

// A reply counts only if it holds an object of the type and id that was pushed. Anything else
// leaves the row and the queue as they were, and the pass does not throw.
TEST_F(SyncEnginePushTest, AReplyWithNothingUsableStoresNothing)
{
    put(makeTask(QStringLiteral("t1"), QStringLiteral("l1")));
    editTask(QStringLiteral("t1"), QStringLiteral("mine"));
    const std::vector<JSONValue> replies = {
        JSONValue(QStringLiteral("ok")),
        JSONValue::object({{"object", taskObject(QStringLiteral("t2"), 9, QStringLiteral("other id"))}}),
        JSONValue::object({{"object", JSONValue::object({{"type", "note"}, {"id", "t1"}, {"revision", 9}})}}),
        JSONValue::object({{"changes", JSONValue(QStringLiteral("not a list"))}}),
    };
    // One edit serves all the replies, because after each useless one the change is still queued
    // and the next pass sends it again.
    for (const JSONValue& reply : replies) {
        server->answer(QStringLiteral("PUT"), QStringLiteral("/tasks/t1"), reply);
        blockOn(engine->pushPending());
        EXPECT_EQ(queued(), 1);
        EXPECT_EQ(storedTask(QStringLiteral("t1")).revision, 5);
        EXPECT_EQ(rows("tasks"), 1);
    }
}

// Answers fall into three groups. A 404 reverts the edit without a report, a 422 reverts it and
// tells the refusal handlers, and a 429, a 503 or a failed connection throws and leaves row and
// queue alone so that a later pass can retry.
TEST_F(SyncEnginePushTest, UpdateAnswersRevertReportOrThrow)
{
    struct Case {
        const char* name;
        std::int64_t status; // 0: not an ApiError
        bool thrown;
        QString line;
        bool refusal;
    };
    const JSONValue body = JSONValue::object({{"error", "forbidden"}, {"message", "Viewers cannot edit"}});
    const std::vector<Case> cases = {
        {"gone", 404, false, QStringLiteral("gone task t1: reverting"), false},
        {"refused", 422, false, QStringLiteral("refused task t1: HTTP 422: ") + body.description(), true},
        {"throttled", 429, true, {}, false},
        {"server error", 503, true, {}, false},
        {"unreachable", 0, true, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        std::vector<Refusal> refusals;
        Subscription heard = engine->addRefusalHandler([&](const Refusal& refusal) { refusals.push_back(refusal); });
        // The handler refers to a vector that dies with this iteration, so it has to be cancelled
        // first. Dropping a Subscription does not cancel it: other tests discard theirs and still
        // hear refusals.
        const auto stopHearing = qScopeGuard([&heard] { heard.cancel(); });
        testing::clearTables(*store, {"tasks"});
        put(makeTask(QStringLiteral("t1"), QStringLiteral("l1"), 5));
        editTask(QStringLiteral("t1"), QStringLiteral("mine"));
        if (c.status == 0)
            server->fail(QStringLiteral("PUT"), QStringLiteral("/tasks/t1"),
                         std::make_exception_ptr(std::runtime_error("unreachable")));
        else
            server->answerStatus(QStringLiteral("PUT"), QStringLiteral("/tasks/t1"), c.status, body);

        if (c.thrown)
            EXPECT_ANY_THROW(blockOn(engine->pushPending()));
        else
            blockOn(engine->pushPending());

        const TaskRecord task = storedTask(QStringLiteral("t1"));
        if (c.thrown) {
            EXPECT_EQ(lines, QStringList{QStringLiteral("push update task t1")});
            EXPECT_EQ(task.title, QStringLiteral("mine"));
            EXPECT_EQ(task.revision, 5);
            EXPECT_EQ(queued(), 1);
        } else {
            // The first line is the push itself. value(1) gives an empty string when there is no
            // second line, so a missing line fails the check and does not crash.
            EXPECT_EQ(lines.value(1), c.line);
            EXPECT_EQ(task.title, QStringLiteral("To-do t1"));
            // A revert restores the title from before the edit and sets the revision to -1, which
            // marks the row as unconfirmed. The next update of such a row asks the server for its
            // copy before sending.
            EXPECT_EQ(task.revision, -1);
            EXPECT_EQ(queued(), 0);
            EXPECT_EQ(storedList(QStringLiteral("l1")).revision, -1);
            // The revert marked the parent list as unconfirmed too. Putting 5 back makes the next
            // case prove its own marking.
            testing::setColumnOfEveryRow(*store, QStringLiteral("lists"), QStringLiteral("revision"), 5);
        }
        ASSERT_EQ(refusals.size(), c.refusal ? 1u : 0u);
        if (c.refusal) {
            EXPECT_EQ(refusals[0].type(), EntityType::task);
            EXPECT_EQ(refusals[0].status(), 422);
            // The reason shown comes from the body's "message", not from its "error" code.
            EXPECT_EQ(refusals[0].reason(), QStringLiteral("Viewers cannot edit"));
        }
        testing::clearTables(*store, {"pending"});
    }
}

// The 403 was given to "mine", which the row no longer holds. Nothing is reverted or reported; the
// same pass sends "newer", and the 200-style reply settles it at revision 6.
TEST_F(SyncEnginePushTest, ARefusalForARowEditedMeanwhileRevertsNothingAndSendsTheNewerRow)
{
    std::vector<Refusal> refusals;
    engine->addRefusalHandler([&](const Refusal& refusal) { refusals.push_back(refusal); });
    put(makeTask(QStringLiteral("t1"), QStringLiteral("l1"), 5));
    editTask(QStringLiteral("t1"), QStringLiteral("mine"));
    server->hold(QStringLiteral("PUT"), QStringLiteral("/tasks/t1"));
    server->answer(QStringLiteral("PUT"), QStringLiteral("/tasks/t1"),
                   JSONValue::object({{"object", taskObject(QStringLiteral("t1"), 6, QStringLiteral("newer"))}}));
    auto pass = probe(engine->pushPending());
    editTask(QStringLiteral("t1"), QStringLiteral("newer"));
    server->held(0).failStatus(403, JSONValue::object({{"error", "forbidden"}}));
    ASSERT_TRUE(pass->done());
    pass->value();

    EXPECT_TRUE(refusals.empty());
    ASSERT_EQ(server->requests.size(), 2u);
    EXPECT_EQ(server->requests[1].body[QStringLiteral("title")]->stringValue(), QStringLiteral("newer"));
    EXPECT_EQ(storedTask(QStringLiteral("t1")).revision, 6);
    EXPECT_EQ(queued(), 0);
}

// A row at revision -1 is looked up by id before anything is sent. An empty result is treated like
// a 404: the edit is undone and no PUT goes out.
TEST_F(SyncEnginePushTest, AnUnconfirmedUpdateAsksTheServerFirstAndRevertsWhenItIsNotThere)
{
    put(makeTask(QStringLiteral("t1"), QStringLiteral("l1"), -1));
    editTask(QStringLiteral("t1"), QStringLiteral("mine"));
    server->answer(QStringLiteral("GET"), QStringLiteral("/tasks"), JSONValue::object({{"objects", JSONValue::Array{}}}));

    blockOn(engine->pushPending());

    EXPECT_EQ(sent(), QStringList{QStringLiteral("GET /tasks")});
    EXPECT_EQ(server->requests[0].body[QStringLiteral("ids")]->arrayValue()->at(0).stringValue(), QStringLiteral("t1"));
    EXPECT_EQ(lines.value(1), QStringLiteral("gone task t1: reverting"));
    EXPECT_EQ(storedTask(QStringLiteral("t1")).title, QStringLiteral("To-do t1"));
    EXPECT_EQ(queued(), 0);
}

// The row was edited in its title only, so the merge keeps "mine" and takes the server's star and
// revision 9. If the 409 holds no usable copy, the row is sent again as it was, against 5. A
// delete in that position counts its revision up instead.
TEST_F(SyncEnginePushTest, AConflictMergesTheServersCopyAndSendsTheRowAgainAgainstIt)
{
    struct Case {
        const char* name;
        JSONValue body;
        std::int64_t revisionResent;
        bool starredResent;
    };
    JSONValue::Object current = *taskObject(QStringLiteral("t1"), 9, QStringLiteral("theirs")).objectValue();
    // The star differs from the local row, which makes it visible whether the server's other
    // fields came through the merge.
    current[QStringLiteral("starred")] = JSONValue(true);
    const std::vector<Case> cases = {
        {"with current", JSONValue::object({{"current", JSONValue(current)}}), 9, true},
        {"without current", JSONValue::object({{"error", "conflict"}}), 5, false},
        {"current not an object", JSONValue::object({{"current", "stale"}}), 5, false},
        {"not an object", JSONValue(QStringLiteral("conflict")), 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        server->requests.clear();
        testing::clearTables(*store, {"tasks"});
        put(makeTask(QStringLiteral("t1"), QStringLiteral("l1"), 5));
        editTask(QStringLiteral("t1"), QStringLiteral("mine"));
        server->answerStatus(QStringLiteral("PUT"), QStringLiteral("/tasks/t1"), 409, c.body);
        server->answer(QStringLiteral("PUT"), QStringLiteral("/tasks/t1"), JSONValue::object({}));

        blockOn(engine->pushPending());

        EXPECT_EQ(lines, (QStringList{QStringLiteral("push update task t1"), QStringLiteral("conflict task t1: merging")}));
        ASSERT_EQ(sent(), (QStringList{QStringLiteral("PUT /tasks/t1"), QStringLiteral("PUT /tasks/t1")}));
        const JSONValue& resent = server->requests[1].body;
        EXPECT_EQ(*resent[QStringLiteral("title")], JSONValue("mine"));
        EXPECT_EQ(*resent[QStringLiteral("revision")], JSONValue(c.revisionResent));
        EXPECT_EQ(*resent[QStringLiteral("starred")], JSONValue(c.starredResent));
        // The empty reply settles nothing: the merged row waits queued.
        EXPECT_EQ(queued(), 1);
        // The change is still queued when a case ends, so both it and its base must go before the
        // next case starts from a fresh row.
        testing::clearTables(*store, {"pending", "bases"});
    }
}

// Updates have the same limit of 20 conflicts per pass as deletes. Giving up is not a refusal, so
// the local title is kept.
TEST_F(SyncEnginePushTest, TwentyConflictsOnAnUpdateLeaveItQueued)
{
    put(makeTask(QStringLiteral("t1"), QStringLiteral("l1"), 5));
    editTask(QStringLiteral("t1"), QStringLiteral("mine"));
    for (int i = 0; i < 25; ++i)
        server->answerStatus(QStringLiteral("PUT"), QStringLiteral("/tasks/t1"), 409);

    blockOn(engine->pushPending());

    EXPECT_EQ(server->requests.size(), 20u);
    EXPECT_EQ(queued(), 1);
    EXPECT_EQ(storedTask(QStringLiteral("t1")).title, QStringLiteral("mine"));
}

TEST_F(SyncEnginePushTest, AnUnconfirmedUpdateFoundOnTheServerIsMergedAndSentAgainstItsRevision)
{
    put(makeTask(QStringLiteral("t1"), QStringLiteral("l1"), -1));
    editTask(QStringLiteral("t1"), QStringLiteral("mine"));
    // The wanted task comes second in the reply, so the engine must pick it by id and not by
    // position.
    server->answer(QStringLiteral("GET"), QStringLiteral("/tasks"),
                   JSONValue::object({{"objects", JSONValue::Array{taskObject(QStringLiteral("t2"), 4, QStringLiteral("x")),
                                                                   taskObject(QStringLiteral("t1"), 9, QStringLiteral("theirs"))}}}));
    server->answer(QStringLiteral("PUT"), QStringLiteral("/tasks/t1"),
                   JSONValue::object({{"object", taskObject(QStringLiteral("t1"), 10, QStringLiteral("mine"))}}));

    blockOn(engine->pushPending());

    EXPECT_EQ(sent(), (QStringList{QStringLiteral("GET /tasks"), QStringLiteral("PUT /tasks/t1")}));
    EXPECT_EQ(lines.value(1), QStringLiteral("unconfirmed task t1: fetched, merging"));
    // The PUT goes against the fetched revision 9 and not the local -1, while the title is still
    // the local edit.
    EXPECT_EQ(server->requests[1].body[QStringLiteral("revision")]->intValue(), 9);
    EXPECT_EQ(server->requests[1].body[QStringLiteral("title")]->stringValue(), QStringLiteral("mine"));
    EXPECT_EQ(storedTask(QStringLiteral("t1")).revision, 10);
    EXPECT_EQ(queued(), 0);
}

// A refused delete puts the record back with its old content but at revision -1, so it counts as
// unconfirmed. The change leaves the queue and is not tried again.
TEST_F(SyncEnginePushTest, ARefusedDeleteBringsTheRecordBackAndSaysWhy)
{
    std::vector<Refusal> refusals;
    engine->addRefusalHandler([&](const Refusal& refusal) { refusals.push_back(refusal); });
    put(makeTask(QStringLiteral("t1"), QStringLiteral("l1"), 5));
    engine->tasks().deleteTask(QStringLiteral("t1"));
    server->answerStatus(QStringLiteral("DELETE"), QStringLiteral("/tasks/t1"), 403);

    blockOn(engine->pushPending());

    const TaskRecord task = storedTask(QStringLiteral("t1"));
    EXPECT_EQ(task.title, QStringLiteral("To-do t1"));
    EXPECT_EQ(task.revision, -1);
    EXPECT_EQ(queued(), 0);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].type(), EntityType::task);
    EXPECT_EQ(refusals[0].status(), 403);
    EXPECT_TRUE(refusals[0].message().startsWith(QStringLiteral("The server didn't save a change")))
        << refusals[0].message().toStdString();
    EXPECT_TRUE(engine->deleting().empty());
}

// A create refused with 422, 404 or 409 removes the new record and reports it once. If the record
// was edited after the send, the answer concerns an older body, so the row stays, remains queued
// and nothing is reported.
TEST_F(SyncEnginePushTest, ARefusedCreateRemovesTheRecordOnlyWhenUnchangedSinceTheSend)
{
    struct Case {
        const char* name;
        std::int64_t status;
        bool editedMeanwhile;
    };
    const std::vector<Case> cases = {
        {"refused", 422, false}, {"gone", 404, false}, {"conflict", 409, false}, {"refused after an edit", 422, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Refusal> refusals;
        Subscription heard = engine->addRefusalHandler([&](const Refusal& refusal) { refusals.push_back(refusal); });
        const auto stopHearing = qScopeGuard([&heard] { heard.cancel(); });
        const TaskRecord created = engine->tasks().createTask(QStringLiteral("l1"), QStringLiteral("new"), {});
        server->hold(QStringLiteral("POST"), QStringLiteral("/tasks"));
        auto pass = probe(engine->pushPending());
        if (c.editedMeanwhile)
            editTask(created.id, QStringLiteral("edited"));
        // Picks the newest held request, which is the one this case has just sent, whatever
        // earlier cases left in the list.
        server->held(server->heldCount() - 1).failStatus(c.status, JSONValue::object({{"message", "No room"}}));
        ASSERT_TRUE(pass->done());
        pass->value();

        const auto row = store->read([&](sql::Handle& h) { return Store::find<TaskRecord>(created.id, h); });
        EXPECT_EQ(row.has_value(), c.editedMeanwhile);
        EXPECT_EQ(queued(), c.editedMeanwhile ? 1 : 0);
        // The recorded body goes even when the row stays, so the refused content cannot be sent
        // again.
        EXPECT_EQ(rows("sent_creates"), 0);
        ASSERT_EQ(refusals.size(), c.editedMeanwhile ? 0u : 1u);
        if (!c.editedMeanwhile) {
            EXPECT_EQ(refusals[0].status(), c.status);
        }
        testing::clearTables(*store, {"pending"});
    }
}

// Refusing a list's create also removes the task inside it and that task's queued create, but
// reports only the list.
TEST_F(SyncEnginePushTest, ARefusedListCreateTakesEverythingUnderItButItsPreferences)
{
    std::vector<Refusal> refusals;
    engine->addRefusalHandler([&](const Refusal& refusal) { refusals.push_back(refusal); });
    const ListRecord list = engine->tasks().createList(QStringLiteral("Groceries"));
    engine->tasks().createTask(list.id, QStringLiteral("Milk"), {});
    engine->order().setSort(list.id, QStringLiteral("title"));
    const std::int64_t preferences = rows("list_preferences");
    // Without this the later comparison could pass with zero rows on both sides and prove nothing.
    ASSERT_GT(preferences, 0);
    // Only the list's create is refused. Other requests would succeed, so a task create that went
    // out by mistake would show up in sent and not be hidden by an error.
    server->fallback = [](const FakeTransport::Request& request) -> JSONValue {
        if (request.path == QStringLiteral("/lists"))
            throw ApiError(403, JSONValue());
        return JSONValue::object({});
    };

    blockOn(engine->pushPending());

    // Looked up by id because the list from SetUp is still there and must not be counted.
    EXPECT_EQ(rows(QStringLiteral("lists"), QStringLiteral("id"), list.id), 0);
    EXPECT_EQ(rows("tasks"), 0);
    EXPECT_EQ(rows("list_preferences"), preferences);
    EXPECT_EQ(refusals.size(), 1u);
    // The to-do's create went with its list, unsent.
    EXPECT_FALSE(sent().contains(QStringLiteral("POST /tasks")));
}

} // namespace
} // namespace tf
