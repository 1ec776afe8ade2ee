// The walk from the root against a fake account: where it goes down, what
// it skips, what a failure leaves.

#include "testing/sync/FakeAccount.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using namespace tf::testing;

// The account that the tests start from. L1 is reached through my list membership m1, and F1
// through my folder membership fm1. The fake account's root stands at revision 10 with the
// personal fingerprint p1, which is what a completed walk is expected to leave in the store.
class SyncEngineWalk : public FakeAccountFixture {
protected:
    // One list of mine with one to-do, and one shared folder of mine with a list.
    void SetUp() override
    {
        FakeAccountFixture::SetUp();
        account.put(makeList(qs("L1"), 7));
        account.put(makeMembership(qs("m1"), kMe, qs("L1"), 7));
        account.put(makeTask(qs("t1"), qs("L1"), 3));
        account.put(makeSharedFolder(qs("F1"), 4));
        account.put(makeFolderMembership(qs("fm1"), kMe, qs("F1"), 4));
        // FL has no list membership of mine, so a walk gets to it only by going down through F1.
        account.put(makeList(qs("FL"), 2, qs("F1")));
    }

    // Empty when no fingerprint is stored, which the tests tell apart from a stored text.
    std::optional<QString> fingerprint() { return store->meta(qs("personal_fingerprint")); }
};

TEST_F(SyncEngineWalk, AFreshStoreLoadsTheWholeAccountAndTheNextWalkCostsOneRequest)
{
    walk();

    EXPECT_EQ(ids(qs("lists")), (QStringList{qs("FL"), qs("L1")}));
    EXPECT_EQ(ids(qs("tasks")), QStringList{qs("t1")});
    EXPECT_EQ(ids(qs("shared_folders")), QStringList{qs("F1")});
    EXPECT_EQ(revision(EntityType::root, qs("root-1")), 10);
    EXPECT_EQ(fingerprint(), qs("p1"));
    // The root line is logged before those of the memberships, folders and lists. It says "new"
    // because the store held no root.
    EXPECT_EQ(lines.first(), qs("walk: root new -> 10"));
    EXPECT_TRUE(lines.contains(qs("walk: 1 list memberships (1 changed), 1 folder memberships (1 changed)")));
    EXPECT_TRUE(lines.contains(qs("walk: folder \"Folder F1\" r4: 1 lists")));
    EXPECT_TRUE(lines.contains(qs("walk: list \"List L1\" r7: 1 to-dos, 1 fetched")));
    // A walk on its own is not a round: its counters and the owed walk stay.
    EXPECT_EQ(engine->walkCount(), 0);
    EXPECT_EQ(engine->syncs(), 0);
    EXPECT_TRUE(engine->walkOwed());

    // Emptied so that the checks below count the second walk alone.
    server->requests.clear();
    lines.clear();
    walk();
    EXPECT_EQ(paths(*server), QStringList{qs("/root")});
    // The 10 saved at the end of the first walk comes back as since, and the reply to it ends the
    // second walk before any listing is asked for.
    EXPECT_EQ(bodies(qs("/root"))[0], JSONValue::object({{"since", 10}}));
    EXPECT_EQ(lines, QStringList{qs("walk: root unchanged at 10")});
}

// Zero is a real revision and has to be sent, while -1 is treated like no stored root at all. A
// test for a non-zero value would get both wrong: it would leave out 0 and send -1.
TEST_F(SyncEngineWalk, TheRootRequestCarriesSinceOnlyForAStoredRevisionOfZeroOrMore)
{
    struct Case {
        std::optional<std::int64_t> stored;
        JSONValue body;
    };
    const Case cases[] = {
        {std::nullopt, JSONValue::object({})},
        {-1, JSONValue::object({})},
        {0, JSONValue::object({{"since", 0}})},
        {12, JSONValue::object({{"since", 12}})},
    };
    for (const Case& c : cases) {
        // Without a new start, the first case would be the only one with no root row left over
        // from the case before.
        startOver();
        server->requests.clear();
        if (c.stored)
            put(RootRecord(qs("root-old"), *c.stored));
        // This reply ends the walk after its first request, so one body per case is all there is
        // to compare.
        account.rootReply = JSONValue::object({{"unchanged", true}});
        walk();
        EXPECT_EQ(paths(*server), QStringList{qs("/root")});
        EXPECT_EQ(bodies(qs("/root"))[0], c.body);
    }
}

// The text "true" and the number 1 do not count as unchanged. Each reply also carries the full
// root and fingerprint, so a walk that goes on has what it needs to finish.
TEST_F(SyncEngineWalk, OnlyAnUnchangedOfExactlyTrueStopsTheWalk)
{
    struct Case {
        JSONValue unchanged;
        bool stops;
    };
    const Case cases[] = {{JSONValue(true), true}, {JSONValue(false), false}, {JSONValue(qs("true")), false},
                          {JSONValue(1), false}};
    for (const Case& c : cases) {
        startOver();
        // Attached again after startOver, so that the lines come from the engine this case uses.
        engine->addLogger([this](const QString& line) { lines << line; });
        lines.clear();
        server->requests.clear();
        // One below the account's 10, so the revision left in the store tells the two outcomes
        // apart: 9 if the walk stopped, 10 if it ran to its end.
        put(RootRecord(qs("root-1"), 9));
        account.rootReply = JSONValue::object(
            {{"unchanged", c.unchanged}, {"object", wire(account.root)}, {"personal", account.personal}});
        walk();
        EXPECT_EQ(server->requests.size() == 1, c.stops) << c.unchanged.description().toStdString();
        EXPECT_EQ(revision(EntityType::root, qs("root-1")), c.stops ? 9 : 10);
        EXPECT_EQ(lines.first(), c.stops ? qs("walk: root unchanged at 9") : qs("walk: root 9 -> 10"));
    }
}

// The reply has no unchanged field here. The root object's own revision, 10 against a stored 10,
// is enough to end the walk.
TEST_F(SyncEngineWalk, ARootAtItsStoredRevisionStopsWithoutWriting)
{
    put(RootRecord(qs("root-1"), 10));
    account.rootReply = JSONValue::object({{"object", wire(account.root)}});
    walk();
    EXPECT_EQ(paths(*server), QStringList{qs("/root")});
    EXPECT_EQ(lines, QStringList{qs("walk: root unchanged at 10")});
    EXPECT_EQ(fingerprint(), std::nullopt);
}

// A fingerprint alone does not make a valid reply. The walk throws straight after the root
// request, before it asks for any listing.
TEST_F(SyncEngineWalk, AMissingRootObjectFailsTheWalkAndWritesNothing)
{
    account.rootReply = JSONValue::object({{"personal", "p1"}});
    EXPECT_ANY_THROW(walk());
    EXPECT_EQ(paths(*server), QStringList{qs("/root")});
    EXPECT_EQ(rows("roots"), 0);
}

// The user-level fetch is skipped only when the reply holds a text equal to the stored one. A null
// or a number is no fingerprint: the rows are fetched and the stored text is cleared, so the next
// walk has nothing to match and fetches again. The stored "7" against the number 7 shows that the
// two are not compared as text.
TEST_F(SyncEngineWalk, ThePersonalFingerprintDecidesWhetherUserLevelRowsAreFetched)
{
    struct Case {
        std::optional<QString> stored;
        JSONValue personal;
        bool fetched;
        std::optional<QString> after;
    };
    const Case cases[] = {
        {qs("p1"), JSONValue(qs("p1")), false, qs("p1")},
        {qs("p0"), JSONValue(qs("p1")), true, qs("p1")},
        {std::nullopt, JSONValue(qs("p1")), true, qs("p1")},
        {qs("p1"), JSONValue(), true, std::nullopt},
        {qs("7"), JSONValue(7), true, std::nullopt},
    };
    for (const Case& c : cases) {
        startOver();
        server->requests.clear();
        store->setMeta(qs("personal_fingerprint"), c.stored);
        // A folder the server no longer has: only applied user-level rows remove it.
        put(makePrivateFolder(qs("pf-old"), kMe));
        account.personal = c.personal;
        walk();
        const std::string label = c.personal.description().toStdString();
        EXPECT_EQ(sent(qs("/private_folders")), c.fetched ? 1 : 0) << label;
        EXPECT_EQ(sent(qs("/blocks")), c.fetched ? 1 : 0) << label;
        // The old folder goes exactly when the rows were fetched, which proves that the listing
        // was applied and not just requested.
        EXPECT_EQ(ids(qs("private_folders")).isEmpty(), c.fetched) << label;
        EXPECT_EQ(fingerprint(), c.after) << label;
    }
}

// Revision 11 gets the second walk past the root, and p2 makes it fetch the user-level rows.
// Neither may make a membership count as changed, so no folder or list is asked for.
TEST_F(SyncEngineWalk, UnchangedMembershipsLeadNowhere)
{
    walk();
    account.root.revision = 11;
    account.personal = JSONValue(qs("p2"));
    server->requests.clear();
    lines.clear();
    walk();
    EXPECT_EQ(sent(qs("/shared_folders")), 0);
    EXPECT_EQ(sent(qs("/lists")), 0);
    EXPECT_TRUE(lines.contains(qs("walk: 1 list memberships (0 changed), 1 folder memberships (0 changed)")));
    EXPECT_EQ(revision(EntityType::root, qs("root-1")), 11);
}

TEST_F(SyncEngineWalk, ChangedMembershipsChooseWhichFoldersAndListsAreWalked)
{
    walk();
    // The root has to move before each walk, or the walk would stop there. Clearing the requests
    // makes each count below belong to one walk.
    const auto again = [&] {
        account.root.revision += 1;
        server->requests.clear();
        walk();
    };

    // A stored revision above the server's counts as changed; with the
    // status unchanged and the folder at its revision, the folder is fetched
    // but not walked.
    store->write([&](sql::Handle& h) { Store::setRevision(EntityType::folderMembership, qs("fm1"), 9, h); });
    again();
    EXPECT_EQ(sent(qs("/shared_folders")), 1);
    EXPECT_EQ(bodies(qs("/lists")).size(), 0u);

    // A status change forces the folder's lists to be walked although
    // nothing in them moved.
    FolderMembershipRecord invited = makeFolderMembership(qs("fm1"), kMe, qs("F1"), 5);
    // Only the membership moves, from revision 4 to 5 and to another status. F1 stays at 4 and FL
    // at 2, so their revisions give no reason to go down.
    invited.status = qs("pending");
    account.put(invited);
    again();
    EXPECT_EQ(bodies(qs("/lists")), std::vector<JSONValue>{JSONValue::object({{"shared_folder_id", "F1"}})});
    EXPECT_EQ(sent(qs("/lists/FL/children")), 1);

    // The same for a list membership: the list is fetched and walked.
    MembershipRecord pending = makeMembership(qs("m1"), kMe, qs("L1"), 8);
    pending.status = qs("pending");
    account.put(pending);
    again();
    EXPECT_EQ(sent(qs("/lists/L1/children")), 1);
    // The found row is used without a check, which holds because the first walk stored m1.
    EXPECT_EQ(store->read([](sql::Handle& h) { return *Store::find<MembershipRecord>(qs("m1"), h); }).status,
              qs("pending"));
}

// F1 and FL are already stored at the server's revisions 4 and 2, but fm1 is not. Comparing
// revisions alone would skip the folder; the new membership is what sends the walk into it.
TEST_F(SyncEngineWalk, ANewFolderMembershipWalksItsFolderEvenAtTheFoldersStoredRevision)
{
    put(makeSharedFolder(qs("F1"), 4));
    put(makeList(qs("FL"), 2, qs("F1")));
    walk();
    EXPECT_EQ(sent(qs("/lists/FL/children")), 1);
    EXPECT_EQ(ids(qs("folder_memberships")), QStringList{qs("fm1")});
}

// FL is reachable in two ways at first, through F1 and through m9. The second walk finds the
// folder without it, at revision 5, but m9 was not taken away, so FL must not be deleted along
// with its place in the folder.
TEST_F(SyncEngineWalk, AListKeptByAListMembershipSurvivesLeavingItsFolder)
{
    account.put(makeMembership(qs("m9"), kMe, qs("FL"), 2));
    walk();
    account.remove<ListRecord>(qs("FL"));
    account.put(makeSharedFolder(qs("F1"), 5));
    account.put(makeFolderMembership(qs("fm1"), kMe, qs("F1"), 5));
    account.root.revision = 11;
    walk();
    EXPECT_TRUE(ids(qs("lists")).contains(qs("FL")));
}

// The other three requests are still sent once each. The private folders' listing has no pf-old
// and would remove it if applied, so the row's survival shows that one failed listing holds back
// the writes of them all.
TEST_F(SyncEngineWalk, AFailedListingFailsAfterTheOtherRequestsEndedAndWritesNothing)
{
    put(makePrivateFolder(qs("pf-old"), kMe));
    account.failWith(qs("/list_memberships"), 500);
    EXPECT_ANY_THROW(walk());
    EXPECT_EQ(sent(qs("/user")), 1);
    EXPECT_EQ(sent(qs("/folder_memberships")), 1);
    EXPECT_EQ(sent(qs("/private_folders")), 1);
    EXPECT_EQ(ids(qs("private_folders")), QStringList{qs("pf-old")});
    EXPECT_EQ(rows("roots"), 0);
    EXPECT_EQ(fingerprint(), std::nullopt);
}

// The walk writes in steps. The user-level rows, the fingerprint, F1 and FL are in the store
// before L1 fails, and the root is written last. It therefore stays at 8, and the next walk asks
// since 8 and goes down again instead of taking the account for complete.
TEST_F(SyncEngineWalk, AFailedListWalkKeepsWhatCommittedBeforeAndTheNextWalkRepeatsIt)
{
    put(RootRecord(qs("root-1"), 8));
    put(makePrivateFolder(qs("pf-old"), kMe));
    account.failWith(qs("/lists/L1/children"), 500);
    EXPECT_ANY_THROW(walk());
    EXPECT_TRUE(ids(qs("private_folders")).isEmpty());
    EXPECT_EQ(fingerprint(), qs("p1"));
    EXPECT_EQ(revision(EntityType::sharedFolder, qs("F1")), 4);
    EXPECT_EQ(revision(EntityType::list, qs("FL")), 2);
    EXPECT_EQ(revision(EntityType::list, qs("L1")), std::nullopt);
    EXPECT_EQ(revision(EntityType::root, qs("root-1")), 8);

    account.failures.clear();
    server->requests.clear();
    walk();
    EXPECT_EQ(bodies(qs("/root"))[0], JSONValue::object({{"since", 8}}));
    // The fingerprint p1 was committed by the failed walk, so the user-level rows are not fetched
    // a second time.
    EXPECT_EQ(sent(qs("/private_folders")), 0);
    EXPECT_EQ(sent(qs("/lists/L1/children")), 1);
    EXPECT_EQ(revision(EntityType::list, qs("L1")), 7);
    EXPECT_EQ(revision(EntityType::root, qs("root-1")), 10);
}

// Being offline is no error: the fixture's helper and a direct call to walkFromRoot both end
// normally, without a request and without a root row.
TEST_F(SyncEngineWalk, OfflineTheWalkSendsNothing)
{
    engine->setOffline(true);
    walk();
    blockOn(engine->walkFromRoot());
    EXPECT_TRUE(server->requests.empty());
    EXPECT_EQ(rows("roots"), 0);
}

} // namespace
} // namespace tf
