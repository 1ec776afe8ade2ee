// What a queued change names that the server does not have yet.

#include "core/store/Store.h"
#include "testing/store/StoreFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

class StoreReferencesTest : public SignedInStoreFixture {
protected:
    // "known" is on the server (an update is queued for it), "fresh" only
    // here; to-do "t1" sits in "known" with an update queued.
    void SetUp() override
    {
        put(makeList(qs("known")));
        put(makeList(qs("fresh"), 0));
        put(makeTask(qs("t1"), qs("known")));
        seedPending(EntityType::list, qs("known"), PendingKind::update);
        seedPending(EntityType::list, qs("fresh"), PendingKind::create);
        seedPending(EntityType::task, qs("t1"), PendingKind::update);
    }

    std::vector<Pending> named(EntityType type, const QString& id)
    {
        return store->queuedCreatesNamedBy(*store->pending(type, id));
    }

    void moveTo(const QString& listID)
    {
        store->write([&](sql::Handle& h) {
            TaskRecord task = *Store::find<TaskRecord>(qs("t1"), h);
            task.listID = listID;
            Store::updateRow(task, h);
        });
    }
};

TEST_F(StoreReferencesTest, OnlyQueuedCreatesCountAndADeleteNamesNothing)
{
    const Pending freshCreate{EntityType::list, qs("fresh"), PendingKind::create, 1};
    EXPECT_TRUE(named(EntityType::task, qs("t1")).empty()) << "its list is on the server";
    moveTo(qs("fresh"));
    EXPECT_EQ(named(EntityType::task, qs("t1")), std::vector<Pending>{freshCreate});
    seedPending(EntityType::task, qs("t1"), PendingKind::delete_);
    EXPECT_TRUE(named(EntityType::task, qs("t1")).empty());
    EXPECT_TRUE(named(EntityType::list, qs("fresh")).empty()) << "its own id never counts";
}

// A create sent once goes again with its first body, so it names what that
// body named, not where the row has moved since.
TEST_F(StoreReferencesTest, ACreateSentBeforeNamesWhatItsFirstBodyNamed)
{
    put(makeList(qs("later"), 0));
    seedPending(EntityType::list, qs("later"), PendingKind::create);
    TaskRecord made = makeTask(qs("t2"), qs("fresh"), 0);
    put(made);
    seedPending(EntityType::task, qs("t2"), PendingKind::create);
    store->recordSentCreate(EntityType::task, qs("t2"), made.json(), 1);
    store->write([&](sql::Handle& h) {
        made.listID = qs("later");
        Store::updateRow(made, h);
    });

    const std::vector<Pending> found = named(EntityType::task, qs("t2"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].id, qs("fresh"));
}

} // namespace
} // namespace tf::testing
