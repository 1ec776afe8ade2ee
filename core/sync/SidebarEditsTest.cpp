// The sidebar's order: which record of which home takes a new key, and the
// A-Z sort.

#include "core/sync/SidebarEdits.h"

#include "testing/sync/LocalEditFixture.h"
#include "testing/sync/SidebarLayout.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Ref = SidebarEdits::SidebarItemRef;
using Home = SidebarEdits::SidebarHome;

class SidebarEditsTest : public SidebarLayout<SignedInStore> {};

// An id without a membership, "nowhere", is no error here: its home falls back to the top level,
// whereas moving the same id fails as not found. A private folder yields no shared folder id, so
// for access it counts the same as the top level.
TEST_F(SidebarEditsTest, HomeFollowsTheSharedFolderThenThePrivateFolder)
{
    EXPECT_EQ(sidebar().home("top1"), Home::top());
    EXPECT_EQ(sidebar().home("in1"), Home::privateFolder("pf"));
    EXPECT_EQ(sidebar().home("sl1"), Home::sharedFolder("sf"));
    EXPECT_EQ(sidebar().home("sl1").sharedFolderID(), QStringLiteral("sf"));
    EXPECT_EQ(sidebar().home("nowhere"), Home::top());
    EXPECT_EQ(Home::privateFolder("pf").sharedFolderID(), std::nullopt);
}

// The key lives in a different record per kind of item and home. A list at the top level or in a
// private folder keeps it in the user's list membership, a shared folder in its folder membership,
// a private folder in its own record, and a list inside a shared folder in the list record itself.
TEST_F(SidebarEditsTest, AMoveWritesTheOneRecordThatHoldsTheItemsKeyInItsHome)
{
    struct Case {
        const char* name;
        Ref item;
        Placement placement;
        Queued written;
    };
    const Case cases[] = {
        {"top-level list after a shared folder", Ref::list("top1"), Placement::after("sf"),
         {"list_membership", "m-top1"}},
        {"private folder to the top", Ref::privateFolder("pf"), Placement::top(), {"private_folder", "pf"}},
        {"shared folder after a list", Ref::sharedFolder("sf"), Placement::after("top2"),
         {"folder_membership", "fm-sf"}},
        {"list in a private folder before its neighbour", Ref::list("in2"), Placement::before("in1"),
         {"list_membership", "m-in2"}},
        {"list in a shared folder to the bottom", Ref::list("sl1"), Placement::bottom(), {"list", "sl1"}},
    };
    // The cases run on one store without a reset, so every move builds on the ones before. The
    // queue is cleared each time so that the comparison sees the write of this case alone, and a
    // second queued record would fail it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearQueue();
        sidebar().moveInSidebar(c.item, c.placement);
        EXPECT_EQ(queued(), std::vector<Queued>{c.written});
    }
    // Each landed where it was asked to go.
    EXPECT_GT(membershipKey("top1"), QStringLiteral("a2"));
    // The third case later moves sf itself past a3, yet top1 keeps the key between a2 and a3 that
    // it got from the first case, because a move rewrites the moved item and leaves its neighbours
    // alone.
    EXPECT_LT(membershipKey("top1"), QStringLiteral("a3"));
    EXPECT_LT(store->fetch<PrivateFolderRecord>("pf")->sidebarPosition, QStringLiteral("a2"));
    EXPECT_GT(store->fetch<FolderMembershipRecord>("fm-sf")->sidebarPosition, QStringLiteral("a3"));
    EXPECT_LT(membershipKey("in2"), QStringLiteral("a0"));
    EXPECT_GT(store->fetch<ListRecord>("sl1")->position, QStringLiteral("a1"));
}

// The id in the error tells the two failures apart: a placement target outside the item's home is
// named itself, while an item that lacks its membership is named instead of any target.
TEST_F(SidebarEditsTest, ATargetOutsideTheItemsHomeOrAMissingMembershipIsNotFoundAndWritesNothing)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
        Ref item;
        Placement placement;
        QString missing;
    };
    // The case that empties folder_memberships has to stay last, since nothing restores the table
    // for a case after it.
    const Case cases[] = {
        {"list in a private folder before a folder", [] {}, Ref::list("in1"), Placement::before("pf"), "pf"},
        {"top-level list after a list of a private folder", [] {}, Ref::list("top1"), Placement::after("in1"), "in1"},
        {"list of a shared folder after a top-level list", [] {}, Ref::list("sl2"), Placement::after("top1"), "top1"},
        {"list without a membership", [] {}, Ref::list("nowhere"), Placement::top(), "nowhere"},
        {"shared folder without a membership",
         [this] { clearTables(*store, {"folder_memberships"}); },
         Ref::sharedFolder("sf"), Placement::top(), "sf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        // Reaching the line after the move means nothing was thrown, which must count as a
        // failure; otherwise a move that wrongly succeeds could pass the error check unseen.
        try {
            sidebar().moveInSidebar(c.item, c.placement);
            ADD_FAILURE() << "no error";
        } catch (const EngineError& error) {
            EXPECT_EQ(error, EngineError::notFound(c.missing));
        }
        EXPECT_TRUE(queued().empty());
    }
}

// What counts is whether the shared folder id differs before and after. From top1 to pf it is none
// on both sides, so false; from sl1 in sf to "other" it goes from one id to another, so true.
TEST_F(SidebarEditsTest, OnlyAChangeOfSharedFolderChangesAccess)
{
    struct Case {
        QString list;
        Home target;
        bool changes;
    };
    const Case cases[] = {
        {"top1", Home::privateFolder("pf"), false}, {"top1", Home::sharedFolder("sf"), true},
        {"in1", Home::top(), false},               {"sl1", Home::sharedFolder("sf"), false},
        {"sl1", Home::top(), true},                {"sl1", Home::sharedFolder("other"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        EXPECT_EQ(sidebar().dropChangesAccess(c.list, c.target), c.changes);
    }
}

// Numbers in titles compare by value, so "List 2" comes before "List 10", and twins that differ in
// case alone keep the order of their old keys. The top level and each private folder are sorted
// apart, each with keys starting at a0.
TEST_F(SidebarEditsTest, SortingOrdersTitlesByValueWithoutCaseAndStably)
{
    clearTables(*store, {"list_memberships", "lists", "private_folders", "folder_memberships", "shared_folders"});
    ownList("l10", "a0", std::nullopt, "List 10");
    ownList("banana", "a1", std::nullopt, "Banana");
    ownList("l2", "a2", std::nullopt, "List 2");
    ownList("apple", "a3", std::nullopt, "apple");
    ownList("twinA", "a4", std::nullopt, "Same");
    ownList("twinB", "a5", std::nullopt, "same");
    put(PrivateFolderRecord("pf", 5, kMe, "Zoo", "a6"));
    ownList("pz", "a0", QStringLiteral("pf"), "Zebra");
    ownList("pa", "a1", QStringLiteral("pf"), "Ant");
    // The pending membership keeps its key Zz, although "Aardvark" would come first in the folder:
    // Ant and Zebra share out a0 and a1 as if it were absent.
    ownList("pp", "Zz", QStringLiteral("pf"), "Aardvark", "pending");
    put(makeSharedFolder("sf"));
    FolderMembershipRecord fm = makeFolderMembership("fm-sf", kMe, "sf");
    fm.sidebarPosition = "a7";
    put(fm);
    // Lists inside a shared folder stay as they are: sb and sa still hold a0 and a1 after the
    // sort.
    folderList("sb", "a0");
    folderList("sa", "a1");

    sidebar().sortSidebarAlphabetically();

    const std::vector<std::pair<QString, QString>> keys = {
        {"apple", "a0"}, {"banana", "a1"}, {"l2", "a3"}, {"l10", "a4"}, {"twinA", "a5"}, {"twinB", "a6"},
        {"pa", "a0"},    {"pz", "a1"},     {"pp", "Zz"}};
    for (const auto& [list, key] : keys)
        EXPECT_EQ(membershipKey(list), key) << list.toStdString();
    // Folders take part in the same run as the top-level lists, which is why the list keys above
    // skip a2, taken by the shared folder, and why "Zoo" ends the run at a7.
    EXPECT_EQ(store->fetch<FolderMembershipRecord>("fm-sf")->sidebarPosition, QStringLiteral("a2"));
    EXPECT_EQ(store->fetch<PrivateFolderRecord>("pf")->sidebarPosition, QStringLiteral("a7"));
    EXPECT_EQ(store->fetch<ListRecord>("sb")->position, QStringLiteral("a0"));
    EXPECT_EQ(store->fetch<ListRecord>("sa")->position, QStringLiteral("a1"));

    // Sorted already: nothing more is written.
    clearQueue();
    sidebar().sortSidebarAlphabetically();
    EXPECT_TRUE(queued().empty());
}

TEST(SidebarEditsFreshPositions, StartAtA0AndAscend)
{
    EXPECT_TRUE(SidebarEdits::freshPositions(0).isEmpty());
    const QStringList keys = SidebarEdits::freshPositions(40);
    // An assertion that stops the test, because front() on an empty list is undefined.
    ASSERT_EQ(keys.size(), 40);
    EXPECT_EQ(keys.front(), QStringLiteral("a0"));
    // Forty keys go well beyond a0 to a9, so the ascent is also checked where the last character
    // is no longer a decimal digit. QString compares by code unit, not by locale.
    for (qsizetype i = 1; i < keys.size(); ++i)
        EXPECT_LT(keys[i - 1], keys[i]);
}

} // namespace
} // namespace tf::testing
