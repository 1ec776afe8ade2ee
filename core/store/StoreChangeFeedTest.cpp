/*
 * Checks through a real Store what its change subscribers hear and when. Writes queue their
 * notices, so each test writes first, then turns the event loop with processEvents() and only then
 * looks at what the handlers recorded.
 */
#include "core/store/Store.h"

#include "testing/store/RecordMakers.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using sql::Handle;

// A copy of one notice, kept because the handler gets the change only by reference for the length
// of the call.
struct Heard {
    StoreChange::Source source;
    std::map<EntityType::Case, QSet<QString>> ids;
};

class StoreChangeFeedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The returned Subscription is dropped here and the handlers are still expected to be
        // called, so these tests rely on dropping it not being a cancel.
        for (std::vector<Heard>* into : {&first, &second})
            store.onChange([into](const StoreChange& c) { into->push_back(Heard{c.source, c.ids}); });
    }

    Store store{std::nullopt};
    std::vector<Heard> first;
    std::vector<Heard> second;
};

TEST_F(StoreChangeFeedTest, EachSubscriberHearsOneNoticePerCommitAfterTheWrite)
{
    store.write([&](Handle& h) {
        Store::saveRow(makeList(QStringLiteral("l1")), h);
        Store::saveRow(makeTask(QStringLiteral("t1"), QStringLiteral("l1")), h);
        Store::saveRow(makeTask(QStringLiteral("t2"), QStringLiteral("l1")), h);
    });
    // One record updated and one deleted: both ids must turn up under the task type in the second
    // notice, as a deletion is told just like an update.
    store.writeFromServer([&](Handle& h) {
        TaskRecord t = makeTask(QStringLiteral("t1"), QStringLiteral("l1"), 6);
        t.title = QStringLiteral("from the server");
        Store::saveRow(t, h);
        h.execute(QStringLiteral("DELETE FROM tasks WHERE id = 't2'"));
    });
    store.setMeta(QStringLiteral("user_id"), kMe); // no synced record: no notice
    // Nothing is told inside the write or before the thread's loop turns.
    EXPECT_TRUE(first.empty());
    QCoreApplication::processEvents();

    for (const std::vector<Heard>* heard : {&first, &second}) {
        ASSERT_EQ(heard->size(), 2u);
        EXPECT_EQ((*heard)[0].source, StoreChange::Source::device);
        EXPECT_EQ((*heard)[0].ids, (std::map<EntityType::Case, QSet<QString>>{
                                       {EntityType::list, {"l1"}}, {EntityType::task, {"t1", "t2"}}}));
        EXPECT_EQ((*heard)[1].source, StoreChange::Source::server);
        EXPECT_EQ((*heard)[1].ids, (std::map<EntityType::Case, QSet<QString>>{{EntityType::task, {"t1", "t2"}}}));
    }
}

TEST_F(StoreChangeFeedTest, AThrowingSubscriberDoesNotStopTheOthersOrTheWrite)
{
    // Subscribed after the fixture's two handlers and before the one below, so the test has a
    // listener added on either side of the throwing one.
    store.onChange([](const StoreChange&) { throw std::runtime_error("pane gone"); });
    std::vector<Heard> after;
    store.onChange([&](const StoreChange& c) { after.push_back(Heard{c.source, c.ids}); });
    store.write([&](Handle& h) { Store::saveRow(makeList(QStringLiteral("l1")), h); });
    QCoreApplication::processEvents();
    EXPECT_EQ(after.size(), 1u);
    EXPECT_EQ(first.size(), 1u);
    EXPECT_TRUE(store.fetch<ListRecord>(QStringLiteral("l1")).has_value());
}

TEST_F(StoreChangeFeedTest, ARolledBackWriteAndACancelledSubscriberHearNothing)
{
    Subscription gone = store.onChange([](const StoreChange&) { ADD_FAILURE() << "cancelled subscriber called"; });
    // Cancelled before the write, so a call that still reached the handler would fail the test.
    gone.cancel();
    EXPECT_THROW(store.write([&](Handle& h) {
        Store::saveRow(makeList(QStringLiteral("l1")), h);
        throw std::runtime_error("undone");
    }),
                 std::runtime_error);
    // Without this turn of the loop the list would be empty even if the rolled-back write had
    // queued a notice.
    QCoreApplication::processEvents();
    EXPECT_TRUE(first.empty());
}

} // namespace
} // namespace tf::testing
