// Revisions set by hand, the root's row and the list a child names.

#include "core/store/Store.h"
#include "testing/store/StoreFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using sql::Handle;

class StoreRevisionsTest : public SignedInStoreFixture {};

TEST_F(StoreRevisionsTest, TheRootAnswersNoneWithoutARowAndARevisionIsSetOnItsRowOnly)
{
    EXPECT_EQ(store->rootRevision(), std::nullopt);
    store->read([](Handle& h) { EXPECT_EQ(Store::rootID(h), std::nullopt); });

    put(RootRecord(qs("root"), 12));
    put(makeList(qs("L1"), 3));
    put(makeList(qs("L2"), 3));
    store->write([](Handle& h) {
        Store::setRevision(EntityType::list, qs("L1"), 8, h);
        Store::setRevision(EntityType::list, qs("missing"), 8, h);
    });

    EXPECT_EQ(store->rootRevision(), 12);
    store->read([](Handle& h) { EXPECT_EQ(Store::rootID(h), qs("root")); });
    EXPECT_EQ(store->revision(EntityType::list, qs("L1")), 8);
    EXPECT_EQ(store->revision(EntityType::list, qs("L2")), 3);
    EXPECT_EQ(store->revision(EntityType::list, qs("missing")), std::nullopt);
}

TEST_F(StoreRevisionsTest, AListChildNamesItsStoredList)
{
    put(makeTask(qs("t1"), qs("L1")));
    put(makeNote(qs("n1"), qs("L2")));
    store->read([](Handle& h) {
        EXPECT_EQ(Store::listIDOf(EntityType::task, qs("t1"), h), qs("L1"));
        EXPECT_EQ(Store::listIDOf(EntityType::note, qs("n1"), h), qs("L2"));
        EXPECT_EQ(Store::listIDOf(EntityType::task, qs("gone"), h), std::nullopt);
    });
}

} // namespace
} // namespace tf::testing
