// A drain sends each create as soon as the answer before it is in and
// writes that answer while the create is out. What the server ends up
// holding, what the store keeps and what a kill between a send and the
// write leaves must be what a drain one change at a time gives.

#include "core/sync/SyncEngine.h"

#include "core/net/ApiError.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "platform/async/Blocking.h"
#include "platform/async/OneShot.h"
#include "platform/sql/Database.h"
#include "testing/store/RecordMakers.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace tf {
namespace {

using testing::kMe;
using testing::makeList;

QString textOf(const JSONValue::Object& object, const char* key)
{
    const auto found = object.find(QString::fromLatin1(key));
    return found == object.end() ? QString() : found->second.stringValue().value_or(QString());
}

// A server that keeps what it is sent: a create of an id it holds is
// answered with its copy, an update raises the revision, the ids in
// `refused` are refused. The POST numbered `holdAt` (from 0) waits until
// the test lets it go.
class KeepingServer final : public ApiTransport {
public:
    std::map<QString, JSONValue::Object> objects;
    std::set<QString> refused;
    // The ids of the creates it took, repeats included.
    QStringList creates;
    int holdAt = -1;
    std::optional<OneShot<bool>> held;

    QCoro::Task<JSONValue> request(QString method, QString path, JSONValue body) override
    {
        const bool post = method == QLatin1String("POST");
        const QString id = post ? textOf(*body.objectValue(), "id") : path.section(QLatin1Char('/'), 2, 2);
        // A refused create is not counted: it never reached what the server keeps.
        const bool holding = post && creates.size() == holdAt;
        if (post && !refused.count(id))
            creates << id;
        if (holding) {
            const OneShot<bool> gate;
            held = gate;
            co_await gate;
        }
        co_return answer(post, path.section(QLatin1Char('/'), 1, 1), id, *body.objectValue());
    }

    void letGo() { std::exchange(held, std::nullopt)->resolve(true); }

    std::map<QString, QString> taskTitles() const
    {
        std::map<QString, QString> titles;
        for (const auto& [id, object] : objects)
            if (textOf(object, "type") == QLatin1String("task"))
                titles[id] = textOf(object, "title");
        return titles;
    }

private:
    JSONValue answer(bool post, const QString& table, const QString& id, const JSONValue::Object& body)
    {
        if (refused.count(id))
            throw ApiError(422, JSONValue::object({{"error", "invalid"}}));
        JSONValue::Object& stored = objects[id];
        if (post && stored.empty()) {
            stored = body;
            stored[QStringLiteral("type")] =
                JSONValue(table == QLatin1String("lists") ? QStringLiteral("list") : QStringLiteral("task"));
            stored[QStringLiteral("revision")] = JSONValue(1);
        } else if (!post) {
            const std::int64_t revision = stored[QStringLiteral("revision")].intValue().value_or(0);
            for (const auto& [key, value] : body)
                stored[key] = value;
            stored[QStringLiteral("revision")] = JSONValue(revision + 1);
        }
        return JSONValue::object({{"object", JSONValue(stored)}});
    }
};

// Each local to-do's title, by id.
std::map<QString, QString> localTitles(const Store& store)
{
    std::map<QString, QString> titles;
    for (const auto& [key, object] : store.snapshot())
        if (key.startsWith(QLatin1String("task/")))
            titles[key.section(QLatin1Char('/'), 1)] = textOf(*object.objectValue(), "title");
    return titles;
}

// Passes until nothing is queued, at most a few.
void drain(SyncEngine& engine, const Store& store)
{
    for (int pass = 0; pass < 4 && store.hasPending(); ++pass)
        blockOn(engine.pushPending());
}

struct Drain {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("store.sqlite"));
    std::shared_ptr<Store> store = std::make_shared<Store>(path);
    std::shared_ptr<KeepingServer> server = std::make_shared<KeepingServer>();
    std::shared_ptr<SyncEngine> engine = SyncEngine::create(store, server, kMe, Clock::system());
    QStringList refusals;
    QStringList neverSent;

    Drain()
    {
        engine->addRefusalHandler([this](const Refusal& refusal) { refusals << refusal.recordID(); });
        store->write([](sql::Handle& h) { RowCoding::insert(h, makeList(QStringLiteral("l1"))); });
    }

    QString task(const QString& listID, const QString& title)
    {
        TaskEdits::NewTask atEnd;
        atEnd.atTop = false;
        return engine->tasks().createTask(listID, title, atEnd).id;
    }
    QStringList tasks(const QString& listID, const QString& prefix, int count)
    {
        QStringList ids;
        for (int i = 0; i < count; ++i)
            ids << task(listID, prefix + QString::number(i));
        return ids;
    }

    // Runs `meanwhile` while the held POST is out, then drains to the end.
    void run(const std::function<void()>& meanwhile)
    {
        QCoro::Task<void> pass = engine->pushPending();
        if (server->holdAt >= 0) {
            for (int turn = 0; turn < 200 && !server->held; ++turn)
                QCoreApplication::processEvents();
            ASSERT_TRUE(server->held.has_value());
            if (meanwhile)
                meanwhile();
            server->letGo();
        }
        blockOn(std::move(pass));
        drain(*engine, *store);
    }
};

TEST(SyncEnginePushAheadTest, ADrainSendingAheadEndsWhereOneChangeAtATimeEnds)
{
    struct Case {
        const char* name;
        // Queues the changes and scripts the server; gives the to-dos queued.
        std::function<QStringList(Drain&)> queue;
        // A local edit while the held POST is out.
        std::function<void(Drain&, const QStringList&)> meanwhile;
        int refusals;
    };
    const Case cases[] = {
        {"creates only", [](Drain& d) { return d.tasks(QStringLiteral("l1"), QStringLiteral("Line "), 5); }, nullptr,
         0},
        {"a create, then edits of it and of the next while it is out",
         [](Drain& d) {
             d.server->holdAt = 1;
             return d.tasks(QStringLiteral("l1"), QStringLiteral("Line "), 4);
         },
         [](Drain& d, const QStringList& ids) {
             for (const QString& id : {ids[1], ids[2]})
                 d.engine->tasks().updateTask(id, [](TaskRecord& row) { row.title += QStringLiteral(" edited"); });
         },
         0},
        {"a list, then its to-dos",
         [](Drain& d) {
             const QString before = d.task(QStringLiteral("l1"), QStringLiteral("Before"));
             return QStringList{before}
                 + d.tasks(d.engine->tasks().createList(QStringLiteral("Doors")).id, QStringLiteral("Door "), 3);
         },
         nullptr, 0},
        {"a refused list in the middle, its to-dos behind it",
         [](Drain& d) {
             d.task(QStringLiteral("l1"), QStringLiteral("Before"));
             const QString list = d.engine->tasks().createList(QStringLiteral("Doors")).id;
             d.neverSent = QStringList{list} + d.tasks(list, QStringLiteral("Door "), 2);
             d.task(QStringLiteral("l1"), QStringLiteral("After"));
             d.server->refused.insert(list);
             return QStringList{};
         },
         nullptr, 1},
        {"a refused to-do in the middle",
         [](Drain& d) {
             const QStringList ids = d.tasks(QStringLiteral("l1"), QStringLiteral("Line "), 4);
             d.server->refused.insert(ids[1]);
             return ids;
         },
         nullptr, 1},
        {"a to-do deleted while the one before it is out",
         [](Drain& d) {
             d.server->holdAt = 1;
             const QStringList ids = d.tasks(QStringLiteral("l1"), QStringLiteral("Line "), 4);
             d.neverSent = QStringList{ids[2]};
             return ids;
         },
         [](Drain& d, const QStringList& ids) { d.engine->tasks().deleteTask(ids[2]); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drain d;
        const QStringList ids = c.queue(d);
        d.run(c.meanwhile ? std::function<void()>([&] { c.meanwhile(d, ids); }) : nullptr);

        EXPECT_FALSE(d.store->hasPending());
        EXPECT_EQ(d.refusals.size(), c.refusals);
        // Every to-do kept here is on the server as it stands here; the
        // refused and deleted ones never reached it.
        EXPECT_EQ(d.server->taskTitles(), localTitles(*d.store));
        for (const QString& id : d.neverSent)
            EXPECT_FALSE(d.server->creates.contains(id)) << id.toStdString();
        QStringList creates = d.server->creates;
        EXPECT_EQ(creates.removeDuplicates(), 0);
    }
}

// A kill while a create sent ahead is out, before the answer before it is
// written: the restart sends that create again, the server answers the
// repeat with its copy, and both ends are as after a drain never killed.
TEST(SyncEnginePushAheadTest, AKillWhileACreateSentAheadIsOutReplaysToTheSameEnd)
{
    Drain killed;
    const QStringList ids = killed.tasks(QStringLiteral("l1"), QStringLiteral("Line "), 5);
    QTemporaryDir copyDir;
    const QString copy = copyDir.filePath(QStringLiteral("store.sqlite"));
    killed.server->holdAt = 2;
    killed.run([&] {
        // The file as a kill now leaves it.
        for (const char* suffix : {"", "-wal"}) {
            if (QFile::exists(killed.path + QLatin1String(suffix))) {
                ASSERT_TRUE(QFile::copy(killed.path + QLatin1String(suffix), copy + QLatin1String(suffix)));
            }
        }
    });
    ASSERT_FALSE(killed.store->hasPending());

    auto store = std::make_shared<Store>(copy);
    auto server = std::make_shared<KeepingServer>();
    // What the server held when the kill came: every create up to the one out.
    for (const QString& id : ids.mid(0, 3))
        server->objects[id] = killed.server->objects.at(id);
    const std::shared_ptr<SyncEngine> engine = SyncEngine::create(store, server, kMe, Clock::system());
    EXPECT_TRUE(store->read([&](sql::Handle& h) { return Store::sentCreate(EntityType::task, ids[2], h).has_value(); }));
    drain(*engine, *store);

    EXPECT_FALSE(store->hasPending());
    EXPECT_EQ(store->snapshot(), killed.store->snapshot());
    EXPECT_EQ(server->taskTitles(), killed.server->taskTitles());
    EXPECT_TRUE(server->creates.contains(ids[2]));
    EXPECT_FALSE(server->creates.contains(ids[0]));
}

} // namespace
} // namespace tf
