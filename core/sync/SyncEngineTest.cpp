/*
 * Tests the engine's basic services outside the network turn: its starting state, the stored user,
 * new IDs, loggers, refusal handlers and the labels of walk reasons. Most tests use the engine,
 * store, server and manual clock of the shared fixture, and some make a second engine on the same
 * store. Subscribers append to local lists, so the checks compare what was heard, how often and in
 * what order.
 */
#include "core/sync/SyncEngine.h"

#include "core/model/values/UUIDv7.h"
#include "core/net/ApiError.h"
#include "platform/sql/SqlError.h"
#include "testing/store/QueueRow.h"
#include "testing/sync/SyncEngineFixture.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using testing::kMe;
using testing::makeList;
using testing::QueueRow;

class SyncEngineTest : public testing::SyncEngineFixture {};

TEST_F(SyncEngineTest, ANewEngineStartsWithItsInitialStateAndRecordsTheUser)
{
    EXPECT_EQ(engine->userID(), kMe);
    EXPECT_EQ(engine->limits(), Limits());
    EXPECT_FALSE(engine->isOffline());
    EXPECT_FALSE(engine->settingsOneByOne());
    EXPECT_FALSE(engine->networkBusy());
    EXPECT_EQ(engine->networkWaiterCount(), 0u);
    EXPECT_TRUE(engine->queuedLive().empty());
    EXPECT_TRUE(engine->deleting().empty());
    // A new engine owes a walk although it has made none, and creating it sends no request.
    EXPECT_TRUE(engine->walkOwed());
    EXPECT_TRUE(engine->listChildrenInOne());
    EXPECT_EQ(engine->walkCount(), 0);
    EXPECT_EQ(engine->syncs(), 0);
    EXPECT_TRUE(engine->walkWhy().empty());
    EXPECT_EQ(engine->liveCounts(), LiveCounts{});
    EXPECT_TRUE(engine->liveWalkReasons().empty());
    EXPECT_EQ(store->meta(QStringLiteral("user_id")), kMe);
    EXPECT_TRUE(server->requests.empty());
}

// The fixture's engine has already recorded its user in this store, so the second creation has a
// value to overwrite.
TEST_F(SyncEngineTest, ASecondEngineReplacesTheStoredUser)
{
    auto other = SyncEngine::create(store, server, QStringLiteral("u-other"), clock);
    EXPECT_EQ(store->meta(QStringLiteral("user_id")), QStringLiteral("u-other"));
}

TEST_F(SyncEngineTest, AStoreThatRefusesTheWriteFailsTheCreation)
{
    testing::failInserts(*store, QStringLiteral("meta"), QStringLiteral("read only"));
    // Clearing the stored user first lets the last check show that the failed creation left none
    // behind.
    store->setMeta(QStringLiteral("user_id"), std::nullopt);
    std::shared_ptr<SyncEngine> made;
    EXPECT_THROW(made = SyncEngine::create(store, server, QStringLiteral("u-new"), clock), sql::SqlError);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(store->meta(QStringLiteral("user_id")), std::nullopt);
}

TEST_F(SyncEngineTest, NewIDsAreTimeOrderedFromTheEngineClock)
{
    const QString first = engine->newID();
    // Moving the clock by hand puts the two IDs 5 ms apart, so their order doesn't hang on real
    // time; the first must then date from 5 ms before the clock's present reading.
    clock.advance(std::chrono::milliseconds(5));
    const QString second = engine->newID();
    EXPECT_LT(first, second);
    EXPECT_EQ(UUIDv7::dateOf(first), clock.now().addMSecs(-5));
}

TEST_F(SyncEngineTest, LoggersAddUpAndLinesAreBuiltOnceOnlyWhileOneListens)
{
    QStringList first;
    QStringList second;
    int built = 0;
    const auto line = [&] {
        ++built;
        return QStringLiteral("push x");
    };
    // Of the five calls, the first and last have no listener and build nothing. The second reaches
    // one logger, the third both and the fourth the other, so each hears two lines while three are
    // built: the shared call builds its line once.
    engine->log(line);
    EXPECT_EQ(built, 0);
    Subscription one = engine->addLogger([&](const QString& l) { first << l; });
    engine->log(line);
    Subscription two = engine->addLogger([&](const QString& l) { second << l; });
    engine->log(line);
    one.cancel();
    engine->log(line);
    two.cancel();
    engine->log(line);
    EXPECT_EQ(first, QStringList(2, QStringLiteral("push x")));
    EXPECT_EQ(second, QStringList(2, QStringLiteral("push x")));
    EXPECT_EQ(built, 3);
}

// A program's refusal subscriber beside another: one that throws is logged
// each time and the next still hears every refusal.
TEST_F(SyncEngineTest, AThrowingSubscriberIsLoggedAndTheOthersStillRun)
{
    QStringList logged;
    // The returned subscription is dropped here, yet the logger goes on hearing lines; stopping it
    // takes an explicit cancel.
    engine->addLogger([&](const QString& l) { logged << l; });
    std::vector<Refusal> refusals;
    // Added before the recording handler, so that its exception would keep the second from running
    // if it weren't caught for each subscriber.
    engine->addRefusalHandler([](const Refusal&) { throw std::runtime_error("toast failed"); });
    engine->addRefusalHandler([&](const Refusal& r) { refusals.push_back(r); });

    engine->reportRefusal(Refusal{EntityType::task, {}, QStringLiteral("no"), 403});
    engine->reportRefusal(Refusal{EntityType::task, {}, QStringLiteral("no"), 403});

    EXPECT_EQ(refusals.size(), 2u);
    ASSERT_EQ(logged.size(), 2);
    EXPECT_TRUE(logged[0].contains(QStringLiteral("toast failed"))) << logged[0].toStdString();
}

TEST_F(SyncEngineTest, ARefusedSettingReachesTheHandlerOnceWithItsKeyValueReasonAndStatus)
{
    SettingRecord setting;
    setting.id = QStringLiteral("s1");
    setting.userID = kMe;
    setting.key = QStringLiteral("theme");
    setting.value = QStringLiteral("dusk");
    // The reason is expected to come from the message under the field's name, and the status from
    // the error itself.
    const ApiError error(422, JSONValue::object({{"fields", JSONValue::object({{"value", JSONValue::array({"is not allowed"})}})}}));

    engine->reportRefusal(setting, error); // no handler: nothing happens

    std::vector<Refusal> seen;
    engine->addRefusalHandler([&](const Refusal& r) { seen.push_back(r); });
    engine->reportRefusal(setting, error);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], Refusal(EntityType::setting, {{"theme", "dusk"}}, QStringLiteral("is not allowed"), 422));
}

TEST_F(SyncEngineTest, OfflineTheLocalProceduresStillWrite)
{
    engine->setOffline(true);
    // Offline closes the way to the server, not the store: the change is still queued.
    store->write([&](sql::Handle& h) { Store::queueCreateUnchecked(makeList(QStringLiteral("l1"), 0), h); });
    EXPECT_EQ(testing::queueRow(*store, EntityType::list, QStringLiteral("l1")), (QueueRow{"create", 1, 1}));
}

TEST(SyncEngineWalkReasonsTest, WalkReasonsAreLabelledAndKeepTheirCounts)
{
    using Pairs = std::vector<std::pair<QString, std::int64_t>>;
    struct Case {
        std::map<QString, std::int64_t> reasons;
        Pairs expected;
    };
    // The reasons sit in a sorted map, so "asked" comes before "stale" in the last case although
    // it is written second.
    const Case cases[] = {
        {{}, {}},
        {{{"asked", 2}}, {{"walk asked", 2}}},
        {{{"stale", 1}, {"asked", 3}}, {{"walk asked", 3}, {"walk stale", 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SyncEngine::prefixedWalkReasons(c.reasons), c.expected);
}

} // namespace
} // namespace tf
