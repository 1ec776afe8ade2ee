// The store's reads of memberships: the user's own row of a list or shared
// folder, membership of any status, and the shared folder a list is in.

#include "core/store/Store.h"
#include "testing/store/StoreFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using sql::Handle;

class StoreMembershipsTest : public SignedInStoreFixture {};

// Each lookup has rows that match only half of its key: another person's row in l1, and the user's
// own row in l2. Matching on the parent or the person alone could therefore return the wrong id.
TEST_F(StoreMembershipsTest, OwnMembershipsAreTheSignedInUsersRowsOnly)
{
    put(makeMembership(QStringLiteral("m-bob"), QStringLiteral("u-bob"), QStringLiteral("l1")));
    put(makeMembership(QStringLiteral("m-me"), kMe, QStringLiteral("l1")));
    put(makeMembership(QStringLiteral("m-other-list"), kMe, QStringLiteral("l2")));
    put(makeFolderMembership(QStringLiteral("fm-bob"), QStringLiteral("u-bob"), QStringLiteral("sf1")));
    put(makeFolderMembership(QStringLiteral("fm-me"), kMe, QStringLiteral("sf1")));

    store->read([&](sql::Handle& h) {
        EXPECT_EQ(Store::ownListMembership(QStringLiteral("l1"), kMe, h)->id, QStringLiteral("m-me"));
        // No membership names l3, so the lookup gives nullopt although the user has rows in other
        // lists.
        EXPECT_EQ(Store::ownListMembership(QStringLiteral("l3"), kMe, h), std::nullopt);
        EXPECT_EQ(Store::ownFolderMembership(QStringLiteral("sf1"), kMe, h)->id, QStringLiteral("fm-me"));
        EXPECT_EQ(Store::ownFolderMembership(QStringLiteral("sf2"), kMe, h), std::nullopt);
    });
}

// The user's memberships here are both pending, one directly in the list plain and one in the
// folder SF that holds the list filed.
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
        // Being in SF does not make the user a member of the lists inside it: isListMember reads
        // list memberships alone, and filed has none.
        EXPECT_FALSE(Store::isListMember(qs("filed"), kMe, h));
        EXPECT_TRUE(Store::isFolderMember(qs("SF"), kMe, h));
        EXPECT_FALSE(Store::isFolderMember(qs("SF"), kBob, h));
        EXPECT_FALSE(Store::isFolderMember(qs("SG"), kMe, h));
        EXPECT_EQ(Store::sharedFolderID(qs("filed"), h), qs("SF"));
        EXPECT_EQ(Store::sharedFolderID(qs("plain"), h), std::nullopt);
        // A list that was never stored gives the same nullopt as plain, which is stored without a
        // folder.
        EXPECT_EQ(Store::sharedFolderID(qs("missing"), h), std::nullopt);
    });
}

TEST_F(StoreMembershipsTest, MembershipListingsByUserAndByParentAndEveryoneTheyName)
{
    put(makeMembership(qs("m-me"), kMe, qs("L1")));
    put(makeMembership(qs("m-bob"), kBob, qs("L1")));
    put(makeMembership(qs("m-bob-2"), kBob, qs("L2")));
    put(makeFolderMembership(qs("fm-carol"), qs("u-carol"), qs("SF")));
    put(makeFolderMembership(qs("fm-bob"), kBob, qs("SF")));

    // The listings promise no order, so the ids are sorted before they are compared.
    const auto ids = [](const auto& memberships) {
        QStringList found;
        for (const auto& m : memberships)
            found.append(m.id);
        found.sort();
        return found;
    };
    store->read([&](Handle& h) {
        EXPECT_EQ(ids(Store::membershipsOfUser<MembershipRecord>(kBob, h)), QStringList({"m-bob", "m-bob-2"}));
        // Bob has two list memberships and one folder membership; the record type picks the table,
        // so only fm-bob comes back here.
        EXPECT_EQ(ids(Store::membershipsOfUser<FolderMembershipRecord>(kBob, h)), QStringList{qs("fm-bob")});
        EXPECT_EQ(ids(Store::membershipsIn<MembershipRecord>(qs("L1"), h)), QStringList({"m-bob", "m-me"}));
        EXPECT_EQ(ids(Store::membershipsIn<FolderMembershipRecord>(qs("SF"), h)), QStringList({"fm-bob", "fm-carol"}));
        QStringList people = Store::memberUserIDs(h);
        people.sort();
        // Five membership rows name three people: Bob stands in three of them, across both tables,
        // and is still listed once.
        EXPECT_EQ(people, QStringList({"u-bob", "u-carol", "u-me"}));
    });
}

// Both settings have the key font, so the key alone cannot tell them apart and the owner has to
// decide.
TEST_F(StoreMembershipsTest, ASettingIsFoundByItsOwnerAndKey)
{
    SettingRecord mine = makeSetting(qs("s1"), kMe);
    mine.key = qs("font");
    put(mine);
    SettingRecord bobs = makeSetting(qs("s2"), kBob);
    bobs.key = qs("font");
    put(bobs);
    store->read([&](Handle& h) {
        EXPECT_EQ(Store::settingRow(kMe, qs("font"), h)->id, qs("s1"));
        EXPECT_EQ(Store::settingRow(kBob, qs("font"), h)->id, qs("s2"));
        // The user owns a setting, but not under theme, so a match on the owner alone would
        // wrongly find s1.
        EXPECT_EQ(Store::settingRow(kMe, qs("theme"), h), std::nullopt);
    });
}

} // namespace
} // namespace tf::testing
