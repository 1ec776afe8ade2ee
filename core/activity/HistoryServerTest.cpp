// The change log and its restores against the stand-in server in this
// process: what the log says of changes made there, and restored rows
// reaching the local store by the walk that follows a restore.

#include "core/activity/ActivityFeed.h"
#include "core/activity/HistoryRequests.h"
#include "core/net/ApiError.h"
#include "platform/async/TaskProbe.h"
#include "testing/sync/ServerRoundFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace tf {
namespace {

using namespace tf::testing;
using namespace std::chrono_literals;
using tf::testing::SyncedDevice;

// Counts, as each request leaves, how many history reads the server has
// answered so far (its request log).
class LogWatchingTransport final : public ApiTransport {
public:
    // The log is taken by reference so that later server lines are seen; the list must therefore
    // outlive this transport.
    LogWatchingTransport(std::shared_ptr<ApiTransport> inner, const QStringList& serverLog)
        : inner_(std::move(inner)), serverLog_(serverLog)
    {
    }

    // One number per request, in sending order.
    std::vector<qsizetype> answeredWhenSent;

    // Matches the start of a log line up to the "?", so that a restore, which is a POST under
    // /history/, is not counted.
    static qsizetype historyReads(const QStringList& log)
    {
        return std::count_if(log.begin(), log.end(),
            [](const QString& line) { return line.startsWith(QLatin1String("GET /api/v1/history?")); });
    }

    QCoro::Task<JSONValue> request(QString method, QString path, JSONValue body) override
    {
        // Counting comes before forwarding, so a request does not count itself.
        answeredWhenSent.push_back(historyReads(serverLog_));
        // The coroutine keeps its own reference to the inner transport, which therefore stays
        // alive during the await even if this wrapper is destroyed.
        std::shared_ptr<ApiTransport> inner = inner_;
        QCoro::Task<JSONValue> sent = inner->request(std::move(method), std::move(path), std::move(body));
        co_return co_await std::move(sent);
    }

private:
    std::shared_ptr<ApiTransport> inner_;
    const QStringList& serverLog_;
};

// Gives each test a list and a to-do with a known history, and a laptop that has already synced
// them. Changes are made straight on the server as Ann, and the operations under test run on the
// laptop's engine.
class HistoryServer : public AnnAndBobFixture {
protected:
    const QString list = st::newId(), milk = st::newId();
    SyncedDevice annLaptop = device(ann);
    // The row as the server last returned it. Each put in SetUp starts from it and changes one
    // field, so every log entry shows a single change.
    JSONValue milkOnServer;

    void tick() { serverClock.advance(1s); }

    // "Milk" made, renamed "Oat milk" and completed, a second apart, then
    // walked by Ann's laptop.
    void SetUp() override
    {
        // This leaves four entries: the list created, then Milk created, renamed and completed. A
        // to-do's log therefore has 3 and the list's has 4. The ticks give each change its own
        // time, which the ordering and restore-to-time tests rely on.
        ok(ann.createList(list, QStringLiteral("Shopping")));
        tick();
        milkOnServer = ok(ann.createTask(milk, list, QStringLiteral("Milk")));
        tick();
        milkOnServer = ok(ann.put(QStringLiteral("/tasks/") + milk, st::with(milkOnServer, {{"title", "Oat milk"}})));
        tick();
        milkOnServer = ok(ann.put(QStringLiteral("/tasks/") + milk, st::with(milkOnServer, {{"completed", true}})));
        tick();
        annLaptop.sync(true);
    }

    std::vector<HistoryEntry> history(HistorySubject subject)
    {
        return blockOn(activity::history(*annLaptop.engine, std::move(subject)));
    }

    std::optional<TaskRecord> localMilk() const { return annLaptop.find<TaskRecord>(milk); }
};

TEST_F(HistoryServer, ATodosLogIsNewestFirstAndRestoringTheRenameBringsTheOldTitleHome)
{
    ASSERT_EQ(localMilk()->title, QStringLiteral("Oat milk"));
    // Newest first: index 0 is the completion, 1 the rename and 2 the creation.
    const std::vector<HistoryEntry> entries = history(HistorySubject::task(milk));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].changes.at(QStringLiteral("completed")), JSONValue(true));
    EXPECT_EQ(entries[1].changes.at(QStringLiteral("title")), JSONValue("Oat milk"));
    EXPECT_EQ(entries[2].action, QStringLiteral("created"));
    for (const HistoryEntry& e : entries) {
        EXPECT_EQ(e.taskID, milk);
        EXPECT_EQ(e.actorID, ann.userId);
        EXPECT_TRUE(e.restorable());
        EXPECT_TRUE(HistoryEntry::date(e.at)) << e.at.toStdString();
    }
    // Strictly less, which holds because of the tick between the two changes.
    EXPECT_LT(*HistoryEntry::date(entries[1].at), *HistoryEntry::date(entries[0].at));

    std::vector<ActivityItem::Kind> kinds;
    for (const ActivityItem& item : ActivityFeed::items(entries))
        kinds.push_back(item.kind);
    EXPECT_EQ(kinds, (std::vector{ActivityItem::Kind::completed, ActivityItem::Kind::changed,
                         ActivityItem::Kind::created}));

    const JSONValue::Array raw = blockOn(activity::historyObjects(*annLaptop.engine, HistorySubject::task(milk)));
    ASSERT_EQ(raw.size(), 3u);
    // Parsing the raw element must give the same entry as the typed read, which ties the two
    // functions together.
    EXPECT_EQ(HistoryEntry::fromJSON(raw[1]), entries[1]);

    // Undoes the middle change while a later one exists, so the test can tell undoing one entry
    // from rolling back to its time.
    blockOn(activity::restore(*annLaptop.engine, entries[1]));
    const std::optional<TaskRecord> restored = localMilk();
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->title, QStringLiteral("Milk")) << "in the store when restore returns";
    EXPECT_TRUE(restored->completed) << "only the rename was undone";
    // The restored row came in through the walk and not as a local edit, so nothing waits to be
    // sent.
    EXPECT_EQ(queued(annLaptop), 0);
    // The restore is itself logged as a change: 3 entries before, 4 now.
    EXPECT_EQ(history(HistorySubject::task(milk)).size(), 4u);
}

TEST_F(HistoryServer, RestoringAListToAnEarlierEntryRemovesWhatWasAddedSinceLocallyToo)
{
    const QString bread = st::newId();
    ok(ann.createTask(bread, list, QStringLiteral("Bread")));
    tick();
    // The laptop must hold Bread first; otherwise its absence after the restore would prove
    // nothing.
    annLaptop.sync(true);
    ASSERT_TRUE(annLaptop.find<TaskRecord>(bread));

    // The four entries from SetUp plus Bread's creation. Index 0 is Bread and index 1 is Milk's
    // completion, one second earlier, so restoring to entries[1].at drops Bread and keeps Milk
    // completed.
    const std::vector<HistoryEntry> entries = history(HistorySubject::list(list));
    ASSERT_GE(entries.size(), 5u);
    EXPECT_EQ(entries.front().entityID, bread) << "newest first";
    EXPECT_EQ(entries.back().entity, QStringLiteral("list"));
    // Back to just after Milk was completed.
    blockOn(activity::restoreList(*annLaptop.engine, list, entries[1].at));

    EXPECT_FALSE(annLaptop.find<TaskRecord>(bread));
    ASSERT_TRUE(localMilk());
    EXPECT_EQ(localMilk()->title, QStringLiteral("Oat milk"));
    EXPECT_TRUE(localMilk()->completed);
}

TEST_F(HistoryServer, AnEntryTheServerCannotPutBackIsRefusedAndNothingIsWalked)
{
    ok(ann.post(QStringLiteral("/subtasks"), JSONValue::object({{"id", st::newId()}, {"task_id", milk},
                                                 {"title", "Ask Ed"}, {"completed", false}, {"position", "a0"},
                                                 {"revision", 0}})));
    tick();
    // A subtask's entry appears in its parent to-do's log, and as the latest change it is at the
    // front.
    const HistoryEntry added = history(HistorySubject::task(milk)).front();
    ASSERT_EQ(added.entity, QStringLiteral("subtask"));
    EXPECT_FALSE(added.restorable()) << "the entry says what the server will refuse";
    // The laptop has walked before, in SetUp, so the test compares counts from before and after
    // instead of expecting zero.
    const qsizetype walks = annLaptop.transport->paths.count(QStringLiteral("/root"));
    try {
        blockOn(activity::restore(*annLaptop.engine, added));
        ADD_FAILURE() << "nothing thrown";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.status(), 422);
    }
    EXPECT_EQ(annLaptop.transport->paths.count(QStringLiteral("/root")), walks);
    EXPECT_FALSE(annLaptop.engine->networkBusy());
}

TEST_F(HistoryServer, TwoLoadsStartedTogetherReachTheServerOneAfterTheOther)
{
    // A second engine on the laptop's store, with real HTTP wrapped by the counting transport, so
    // the order is seen from the server's side.
    auto http = std::make_shared<HTTPTransport>(QUrl(harness.base()), QString::fromUtf8(ann.token));
    auto watching = std::make_shared<LogWatchingTransport>(http, harness.logLines);
    Clock& clock = Clock::system();
    const std::shared_ptr<SyncEngine> engine = SyncEngine::create(annLaptop.store, watching, ann.userId, clock);

    auto first = probe(activity::history(*engine, HistorySubject::task(milk)));
    auto second = probe(activity::historyObjects(*engine, HistorySubject::list(list)));
    ASSERT_TRUE(st::spinUntil([&] { return first->done() && second->done(); }));
    EXPECT_EQ(first->value().size(), 3u);
    EXPECT_EQ(second->value().size(), 4u);
    // The first left with 0 reads answered and the second with 1. Had they left together, the
    // result would be {0, 0}.
    EXPECT_EQ(watching->answeredWhenSent, (std::vector<qsizetype>{0, 1}))
        << "the second left only once the server had answered the first";
}

TEST_F(HistoryServer, OfflineNoOperationReachesTheServer)
{
    // SetUp has already filled the server's log, so the test checks that its length does not grow.
    const qsizetype before = harness.logLines.size();
    SyncEngine& engine = *annLaptop.engine;
    engine.setOffline(true);
    EXPECT_THROW(blockOn(activity::history(engine, HistorySubject::task(milk))), SyncEngine::EngineError);
    EXPECT_THROW(blockOn(activity::history(engine, HistorySubject::list(list))), SyncEngine::EngineError);
    EXPECT_THROW(blockOn(activity::historyObjects(engine, HistorySubject::task(milk))), SyncEngine::EngineError);
    EXPECT_THROW(blockOn(activity::historyObjects(engine, HistorySubject::list(list))), SyncEngine::EngineError);
    // A to-do's id stands in for an entry's id here and the next call has none at all. Neither
    // matters, because the offline check throws before a path is built.
    EXPECT_THROW(blockOn(activity::restore(engine, milk)), SyncEngine::EngineError);
    EXPECT_THROW(blockOn(activity::restore(engine, HistoryEntry())), SyncEngine::EngineError);
    EXPECT_THROW(blockOn(activity::restoreList(engine, list, QStringLiteral("2024-01-01T00:00:00Z"))),
        SyncEngine::EngineError);
    EXPECT_EQ(harness.logLines.size(), before);
}

} // namespace
} // namespace tf
