// The store's reads of memberships: the user's own row of a list or shared
// folder, membership of any status, and the shared folder a list is in.

#include "core/store/Store.h"
#include "testing/store/StoreFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using sql::Handle;

class StoreMembershipsTest : public SignedInStoreFixture {};

TEST_F(StoreMembershipsTest, OwnMembershipsAreTheSignedInUsersRowsOnly)
{
    put(makeMembership(QStringLiteral("m-bob"), QStringLiteral("u-bob"), QStringLiteral("l1")));
    put(makeMembership(QStringLiteral("m-me"), kMe, QStringLiteral("l1")));
    put(makeMembership(QStringLiteral("m-other-list"), kMe, QStringLiteral("l2")));
    put(makeFolderMembership(QStringLiteral("fm-bob"), QStringLiteral("u-bob"), QStringLiteral("sf1")));
    put(makeFolderMembership(QStringLiteral("fm-me"), kMe, QStringLiteral("sf1")));

    store->read([&](sql::Handle& h) {
        EXPECT_EQ(Store::listMembership(QStringLiteral("l1"), kMe, h)->id, QStringLiteral("m-me"));
        EXPECT_EQ(Store::listMembership(QStringLiteral("l3"), kMe, h), std::nullopt);
        EXPECT_EQ(Store::folderMembership(QStringLiteral("sf1"), kMe, h)->id, QStringLiteral("fm-me"));
        EXPECT_EQ(Store::folderMembership(QStringLiteral("sf2"), kMe, h), std::nullopt);
    });
}

TEST_F(StoreMembershipsTest, MembershipReadsCountAnyStatusAndAFolderOnlyWhenTheListHasOne)
{
    put(makeList(qs("plain")));
    put(makeList(qs("filed"), 5, qs("SF")));
    MembershipRecord pending = makeMembership(qs("m1"), kMe, qs("plain"));
    pending.status = qs("pending");
    put(pending);
    FolderMembershipRecord invited = makeFolderMembership(qs("fm1"), kMe, qs("SF"));
    invited.status = qs("pending");
    put(invited);
    store->read([&](Handle& h) {
        EXPECT_TRUE(Store::isListMember(qs("plain"), kMe, h));
        EXPECT_FALSE(Store::isListMember(qs("plain"), kBob, h));
        EXPECT_FALSE(Store::isListMember(qs("filed"), kMe, h));
        EXPECT_TRUE(Store::isFolderMember(qs("SF"), kMe, h));
        EXPECT_FALSE(Store::isFolderMember(qs("SF"), kBob, h));
        EXPECT_FALSE(Store::isFolderMember(qs("SG"), kMe, h));
        EXPECT_EQ(Store::sharedFolderID(qs("filed"), h), qs("SF"));
        EXPECT_EQ(Store::sharedFolderID(qs("plain"), h), std::nullopt);
        EXPECT_EQ(Store::sharedFolderID(qs("missing"), h), std::nullopt);
    });
}

} // namespace
} // namespace tf::testing
