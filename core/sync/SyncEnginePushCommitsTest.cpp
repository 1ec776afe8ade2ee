// The commits of a pass draining queued creates: a step stores its answer
// and records a create further on as sent in one commit, and the next
// create goes out before that commit when it can. A kill right after any
// request finds its create marked sent, and at any commit no create
// further than the second in the queue.

#include "core/sync/SyncEngine.h"

#include "core/store/Store.h"
#include "platform/async/Blocking.h"
#include "core/store/RowCoding.h"
#include "core/store/StoreObserver.h"
#include "platform/sql/Database.h"
#include "testing/net/FakeTransport.h"
#include "testing/store/RecordMakers.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tf {
namespace {

using testing::kMe;
using testing::makeList;
using testing::makeTask;

// The pushed record echoed as the server's copy at revision 1.
JSONValue echo(const FakeTransport::Request& request)
{
    JSONValue::Object object = request.body.objectValue() ? *request.body.objectValue() : JSONValue::Object{};
    const QString table = request.path.section(QLatin1Char('/'), 1, 1);
    const QString type = table == QLatin1String("lists")            ? QStringLiteral("list")
                         : table == QLatin1String("shared_folders") ? QStringLiteral("shared_folder")
                                                                    : QStringLiteral("task");
    object[QStringLiteral("type")] = JSONValue(type);
    object[QStringLiteral("revision")] = JSONValue(1);
    return JSONValue::object({{"object", JSONValue(object)}});
}

// What a kill right after one commit leaves: the queue by its order and
// the creates marked sent.
struct Committed {
    QStringList queue;
    QStringList sent;
};

class SyncEnginePushCommitsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.sqlite"));
    std::shared_ptr<Store> store = std::make_shared<Store>(path);
    std::shared_ptr<FakeTransport> server = std::make_shared<FakeTransport>();
    std::shared_ptr<SyncEngine> engine = SyncEngine::create(store, server, kMe, Clock::system());
    // A connection of its own, as a restart after the kill would read the file.
    sql::Database look{path};

    void SetUp() override
    {
        store->write([](sql::Handle& h) {
            RowCoding::insert(h, makeList(QStringLiteral("l1")));
            RowCoding::insert(h, makeTask(QStringLiteral("t1"), QStringLiteral("l1")));
        });
        server->fallback = echo;
    }

    // Each POST as its path and the id it creates, in the order sent.
    QStringList posts() const
    {
        QStringList sent;
        for (const FakeTransport::Request& request : server->requests)
            if (request.method == QLatin1String("POST"))
                sent << request.path + QLatin1Char(' ')
                        + request.body[QStringLiteral("id")].value_or(JSONValue()).stringValue().value_or(QString());
        return sent;
    }

    Committed committed() const
    {
        return look.read([](sql::Handle& h) {
            Committed state;
            for (const sql::Row& row : h.query(QStringLiteral("SELECT entity_id FROM pending ORDER BY seq")))
                state.queue << row.text(QStringLiteral("entity_id"));
            for (const sql::Row& row : h.query(QStringLiteral("SELECT entity_id FROM sent_creates")))
                state.sent << row.text(QStringLiteral("entity_id"));
            return state;
        });
    }
};

TEST_F(SyncEnginePushCommitsTest, EveryCreateOfADrainIsMarkedSentBeforeItGoesAndNoneFurtherAhead)
{
    struct Case {
        const char* name;
        std::function<void(SyncEngine&)> queue;
    };
    const auto tasks = [](SyncEngine& e, const QString& listID) {
        TaskEdits::NewTask atEnd;
        atEnd.atTop = false;
        for (int i = 0; i < 4; ++i)
            e.tasks().createTask(listID, QStringLiteral("Line %1").arg(i), atEnd);
    };
    const Case cases[] = {
        {"to-do creates one after another", [&](SyncEngine& e) { tasks(e, QStringLiteral("l1")); }},
        {"a list, then to-dos in it", [&](SyncEngine& e) { tasks(e, e.tasks().createList(QStringLiteral("Doors")).id); }},
        {"an update between creates",
         [&](SyncEngine& e) {
             tasks(e, QStringLiteral("l1"));
             e.tasks().updateTask(QStringLiteral("t1"), [](TaskRecord& t) { t.title = QStringLiteral("Paint"); });
             tasks(e, QStringLiteral("l1"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store->write([](sql::Handle& h) { h.execute(QStringLiteral("DELETE FROM pending")); });
        c.queue(*engine);
        server->requests.clear();
        std::vector<Committed> states;
        QStringList postedUnmarked;
        server->fallback = [&](const FakeTransport::Request& request) {
            const QString id =
                request.body[QStringLiteral("id")].value_or(JSONValue()).stringValue().value_or(QString());
            if (request.method == QLatin1String("POST") && !committed().sent.contains(id))
                postedUnmarked << id;
            return echo(request);
        };
        {
            const StoreObserver observer = store->observe([&] { states.push_back(committed()); });
            blockOn(engine->pushPending());
        }
        ASSERT_FALSE(states.empty());
        for (std::size_t at = 0; at < states.size(); ++at) {
            SCOPED_TRACE(at);
            const Committed& state = states[at];
            for (const QString& sent : state.sent)
                EXPECT_TRUE(state.queue.mid(0, 2).contains(sent)) << sent.toStdString();
        }
        EXPECT_EQ(postedUnmarked.join(QLatin1Char(' ')).toStdString(), "");
        EXPECT_TRUE(states.back().queue.isEmpty());
        EXPECT_TRUE(states.back().sent.isEmpty());
        // The first create's own record, then one commit an answer.
        EXPECT_EQ(states.size(), server->requests.size() + 1);
        server->fallback = echo;
    }
}

// A to-do moved into a list queued after it: the list goes first, out of
// the queue's order, and each create still carries its own record.
TEST_F(SyncEnginePushCommitsTest, ACreatePushedAheadOfTheQueuesNextSendsItsOwnBody)
{
    TaskEdits::NewTask atEnd;
    atEnd.atTop = false;
    const TaskRecord first = engine->tasks().createTask(QStringLiteral("l1"), QStringLiteral("First"), atEnd);
    const TaskRecord moved = engine->tasks().createTask(QStringLiteral("l1"), QStringLiteral("Moved"), atEnd);
    const ListRecord list = engine->tasks().createList(QStringLiteral("Doors"));
    engine->tasks().moveTask(moved.id, list.id);

    blockOn(engine->pushPending());

    QStringList posts;
    for (const FakeTransport::Request& request : server->requests) {
        if (request.method != QLatin1String("POST"))
            continue;
        const QString id = request.body[QStringLiteral("id")].value_or(JSONValue()).stringValue().value_or(QString());
        posts << request.path + QLatin1Char(' ') + id;
        if (id == moved.id) {
            EXPECT_EQ(request.body[QStringLiteral("list_id")], JSONValue(list.id));
        }
    }
    const QStringList expected{QStringLiteral("/tasks ") + first.id, QStringLiteral("/lists ") + list.id,
                               QStringLiteral("/tasks ") + moved.id};
    EXPECT_EQ(posts.join(QLatin1String(", ")).toStdString(), expected.join(QLatin1String(", ")).toStdString());
    EXPECT_TRUE(committed().queue.isEmpty());
    EXPECT_TRUE(committed().sent.isEmpty());
}

// The create sent after an answer goes after what it names, even what
// the record it names names in turn, and not after what the create sent
// before it named.
TEST_F(SyncEnginePushCommitsTest, WhatTheNextCreatesListNamesGoesBeforeTheList)
{
    TaskEdits::NewTask atEnd;
    atEnd.atTop = false;
    const TaskRecord first = engine->tasks().createTask(QStringLiteral("l1"), QStringLiteral("First"), atEnd);
    const TaskRecord moved = engine->tasks().createTask(QStringLiteral("l1"), QStringLiteral("Moved"), atEnd);
    const SharedFolderRecord folder = engine->memberships().createSharedFolder(QStringLiteral("Home"));
    const ListRecord list = engine->tasks().createList(QStringLiteral("Doors"), std::nullopt, folder.id);
    engine->tasks().moveTask(moved.id, list.id);

    blockOn(engine->pushPending());

    const QStringList expected{QStringLiteral("/tasks ") + first.id, QStringLiteral("/shared_folders ") + folder.id,
                               QStringLiteral("/lists ") + list.id, QStringLiteral("/tasks ") + moved.id};
    EXPECT_EQ(posts().join(QLatin1String(", ")).toStdString(), expected.join(QLatin1String(", ")).toStdString());
    EXPECT_TRUE(committed().queue.isEmpty());
}

// The next create's row is read with the answer before it; deleted while
// the list it moved into goes first, it is dropped then, never sent.
TEST_F(SyncEnginePushCommitsTest, ACreateDeletedWhileWhatItNamesIsInFlightIsNeverSent)
{
    TaskEdits::NewTask atEnd;
    atEnd.atTop = false;
    const TaskRecord first = engine->tasks().createTask(QStringLiteral("l1"), QStringLiteral("First"), atEnd);
    const TaskRecord moved = engine->tasks().createTask(QStringLiteral("l1"), QStringLiteral("Moved"), atEnd);
    const ListRecord list = engine->tasks().createList(QStringLiteral("Doors"));
    engine->tasks().moveTask(moved.id, list.id);
    server->hold(QStringLiteral("POST"), QStringLiteral("/lists"));

    QCoro::Task<void> pass = engine->pushPending();
    for (int turn = 0; turn < 100 && server->heldCount() == 0; ++turn)
        QCoreApplication::processEvents();
    ASSERT_EQ(server->heldCount(), 1u);
    engine->tasks().deleteTask(moved.id);
    server->held(0).resolve(echo(server->held(0).request));
    blockOn(std::move(pass));

    const QStringList expected{QStringLiteral("/tasks ") + first.id, QStringLiteral("/lists ") + list.id};
    EXPECT_EQ(posts().join(QLatin1String(", ")).toStdString(), expected.join(QLatin1String(", ")).toStdString());
    EXPECT_TRUE(committed().queue.isEmpty());
    EXPECT_TRUE(committed().sent.isEmpty());
}

} // namespace
} // namespace tf
