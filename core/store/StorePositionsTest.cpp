// The keys and counts a new to-do or list is placed by.

#include "core/store/Store.h"
#include "testing/store/StoreFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using sql::Handle;

class StorePositionsTest : public SignedInStoreFixture {};

TEST_F(StorePositionsTest, TaskKeysCountCompletedToDosAndTheOpenOrderLeavesThemOut)
{
    putTask(qs("done"), qs("L"), qs("a0"), false, true);
    putTask(qs("b"), qs("L"), qs("a5"));
    putTask(qs("a"), qs("L"), qs("a5"), true);
    putTask(qs("last-done"), qs("L"), qs("a9"), false, true);
    putTask(qs("elsewhere"), qs("M"), qs("Z0"));

    store->read([&](Handle& h) {
        EXPECT_EQ(Store::firstTaskPosition(qs("L"), h), qs("a0"));
        EXPECT_EQ(Store::lastTaskPosition(qs("L"), h), qs("a9"));
        EXPECT_EQ(Store::firstTaskPosition(qs("empty"), h), std::nullopt);
        EXPECT_EQ(Store::lastTaskPosition(qs("empty"), h), std::nullopt);
        // By key, then id: "a" before "b" on the same key.
        EXPECT_EQ(Store::openTaskOrder(qs("L"), h),
                  (std::vector<StarPlacement::Item>{{qs("a"), qs("a5"), true}, {qs("b"), qs("a5"), false}}));
        EXPECT_EQ(Store::taskCount(qs("L"), h), 4);
        EXPECT_EQ(Store::taskCount(qs("empty"), h), 0);
    });
}

TEST_F(StorePositionsTest, AFoldersLastListKeyAndTheUsersAcceptedListsCountOnlyTheirOwn)
{
    ListRecord first = makeList(qs("f1"), 5, qs("SF"));
    first.position = qs("a3");
    put(first);
    ListRecord other = makeList(qs("g1"), 5, qs("SG"));
    other.position = qs("b9");
    put(other);
    put(makeMembership(qs("m1"), kMe, qs("f1")));
    MembershipRecord invited = makeMembership(qs("m2"), kMe, qs("g1"));
    invited.status = qs("invited");
    put(invited);
    put(makeMembership(qs("m3"), kBob, qs("g1")));

    store->read([&](Handle& h) {
        EXPECT_EQ(Store::lastListPosition(qs("SF"), h), qs("a3"));
        EXPECT_EQ(Store::lastListPosition(qs("none"), h), std::nullopt);
        EXPECT_EQ(Store::acceptedListCount(kMe, h), 1);
        EXPECT_EQ(Store::acceptedListCount(kBob, h), 1);
    });
}

} // namespace
} // namespace tf::testing
