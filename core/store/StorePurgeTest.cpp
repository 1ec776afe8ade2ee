/*
 * Runs the purge against a hand-built store and compares what is left, table by table. Each test
 * first puts records and queues changes through the fixture, then calls purge() once and reads
 * back the ids. The rows are chosen so that each one's fate hangs on a single rule: reach through
 * a list, reach through a folder, or a queued change of the row's own kind. The expected ids stand
 * in alphabetical order, not in the order of the puts.
 */
#include "core/store/Store.h"
#include "testing/store/StoreFixture.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using namespace testing;

class StorePurgeTest : public SignedInStoreFixture {
protected:
    void purge()
    {
        // purgeUnreachable is static and works on the caller's handle, so the test supplies the
        // write that the deletes run in.
        store->write([&](sql::Handle& h) { Store::purgeUnreachable(kMe, h); });
    }
};

// L1: personal, own list membership. L2: in SF1, own folder membership.
// L3: in SF2, which the user is no member of, reached only by a list
// membership. L4: no membership at all. L5: created here, create pending.
// SF3: only another person's folder membership. dan, eve and gus are met
// only in unreachable places; frank only in a pending membership.
TEST_F(StorePurgeTest, DeletesExactlyWhatNoMembershipReachesAndSparesWhatIsPending)
{
    for (const char* person : {"u-me", "u-bob", "u-carol", "u-dan", "u-eve", "u-frank", "u-gus"})
        put(makeUser(qs(person)));
    put(makeSharedFolder(qs("SF1")));
    put(makeSharedFolder(qs("SF2")));
    put(makeSharedFolder(qs("SF3")));
    put(makeList(qs("L1")));
    put(makeList(qs("L2"), 5, qs("SF1")));
    // L3 separates two rules. The user's own list membership keeps the list row itself, but a list
    // inside a folder is reachable only through that folder, so t-L3 and m-dan-L3 go while L3 and
    // m-me-L3 stay.
    put(makeList(qs("L3"), 5, qs("SF2")));
    put(makeList(qs("L4")));
    put(makeList(qs("L5"), 0));
    // The queued create spares the list row alone. Nothing reaches L5, so its children such as
    // t-L5 are still deleted.
    seedPending(EntityType::list, qs("L5"), PendingKind::create);

    put(makeMembership(qs("m-me-L1"), kMe, qs("L1")));
    put(makeMembership(qs("m-bob-L1"), qs("u-bob"), qs("L1")));
    put(makeFolderMembership(qs("fm-me-SF1"), kMe, qs("SF1")));
    put(makeFolderMembership(qs("fm-carol-SF1"), qs("u-carol"), qs("SF1")));
    put(makeMembership(qs("m-me-L3"), kMe, qs("L3")));
    put(makeMembership(qs("m-dan-L3"), qs("u-dan"), qs("L3")));
    put(makeMembership(qs("m-eve-L4"), qs("u-eve"), qs("L4")));
    put(makeMembership(qs("m-frank-L4"), qs("u-frank"), qs("L4")));
    // This one queued change keeps two rows: the membership, and then u-frank, because people are
    // judged after the memberships and m-frank-L4 still names him.
    seedPending(EntityType::listMembership, qs("m-frank-L4"), PendingKind::update);
    put(makeFolderMembership(qs("fm-gus-SF3"), qs("u-gus"), qs("SF3")));

    // L-gone has no row in lists, so it covers children whose list is already missing. Their list
    // id is in no reachable set, and they go like those of L4.
    for (const char* list : {"L1", "L2", "L3", "L4", "L5", "L-gone"}) {
        const QString l = qs(list);
        put(makeTask(qs("t-") + l, l));
        put(row<NoteRecord>(qs("n-") + l, 5, l));
        put(row<CommentRecord>(qs("c-") + l, 5, l));
        put(row<FileRecord>(qs("f-") + l, 5, l));
        put(row<PageRecord>(qs("p-") + l, 5, l));
    }
    put(makeTask(qs("t-L4-pending"), qs("L4")));
    seedPending(EntityType::task, qs("t-L4-pending"), PendingKind::update);
    put(row<CommentRecord>(qs("c-L4-pending"), 5, qs("L4")));
    seedPending(EntityType::comment, qs("c-L4-pending"), PendingKind::create);
    // A change of another kind with the same id spares nothing.
    seedPending(EntityType::note, qs("p-L4"), PendingKind::update);

    // Kinds the purge never touches, all in the unreachable list.
    put(row<SubtaskRecord>(qs("s-L4"), 5, qs("L4")));
    put(row<ItemLinkRecord>(qs("il-L4"), 5, qs("L4")));
    put(row<LinkRecord>(qs("lk-L4"), 5, qs("L4")));
    put(makeReminder(qs("r1"), kMe));
    put(row<ReadMarkerRecord>(qs("rm1")));
    put(makePreference(qs("lp-L4"), kMe, qs("L4")));
    put(makeSetting(qs("set1"), kMe));
    put(makePrivateFolder(qs("pf1"), kMe));
    // The block names u-gus but does not keep him: only memberships and a queued change of the
    // user kind count for people, so the block outlives the user it points to.
    BlockRecord block;
    block.id = qs("b1");
    block.userID = kMe;
    block.blockedUserID = qs("u-gus");
    put(block);

    purge();

    EXPECT_EQ(ids(qs("lists")), QStringList({"L1", "L2", "L3", "L5"}));
    // SF2 goes although L3 still names it, since a shared folder stays only through the user's own
    // folder membership or a queued change of its own.
    EXPECT_EQ(ids(qs("shared_folders")), QStringList({"SF1"}));
    EXPECT_EQ(ids(qs("tasks")), QStringList({"t-L1", "t-L2", "t-L4-pending"}));
    EXPECT_EQ(ids(qs("notes")), QStringList({"n-L1", "n-L2"}));
    EXPECT_EQ(ids(qs("comments")), QStringList({"c-L1", "c-L2", "c-L4-pending"}));
    EXPECT_EQ(ids(qs("files")), QStringList({"f-L1", "f-L2"}));
    EXPECT_EQ(ids(qs("pages")), QStringList({"p-L1", "p-L2"}));
    EXPECT_EQ(ids(qs("list_memberships")), QStringList({"m-bob-L1", "m-frank-L4", "m-me-L1", "m-me-L3"}));
    EXPECT_EQ(ids(qs("folder_memberships")), QStringList({"fm-carol-SF1", "fm-me-SF1"}));
    EXPECT_EQ(ids(qs("users")), QStringList({"u-bob", "u-carol", "u-frank", "u-me"}));

    EXPECT_EQ(ids(qs("subtasks")), QStringList({"s-L4"}));
    EXPECT_EQ(ids(qs("item_links")), QStringList({"il-L4"}));
    EXPECT_EQ(ids(qs("links")), QStringList({"lk-L4"}));
    EXPECT_EQ(ids(qs("reminders")), QStringList({"r1"}));
    EXPECT_EQ(ids(qs("read_markers")), QStringList({"rm1"}));
    EXPECT_EQ(ids(qs("list_preferences")), QStringList({"lp-L4"}));
    EXPECT_EQ(ids(qs("settings")), QStringList({"set1"}));
    EXPECT_EQ(ids(qs("private_folders")), QStringList({"pf1"}));
    EXPECT_EQ(ids(qs("blocks")), QStringList({"b1"}));
    // The five are L5, m-frank-L4, t-L4-pending, c-L4-pending and the note change under p-L4. The
    // last stays queued even though the page with that id is deleted.
    EXPECT_EQ(count(qs("SELECT COUNT(*) FROM pending")), 5) << "the purge queues nothing";
}

// With no memberships of the user, the subqueries for folders and reachable lists are empty, and
// NOT IN over an empty set is true for every row. Only the pending check and the id != :me test
// are left to hold anything back.
TEST_F(StorePurgeTest, WithoutAnyMembershipOfTheUserOnlyPendingRowsAndTheUsersOwnRowStay)
{
    put(makeUser(kMe));
    put(makeUser(qs("u-bob")));
    put(makeSharedFolder(qs("SF1")));
    put(makeList(qs("L1")));
    put(makeList(qs("L2"), 5, qs("SF1")));
    // The change is queued for the list, so L2 stays while its folder SF1 is deleted.
    seedPending(EntityType::list, qs("L2"), PendingKind::update);
    put(makeTask(qs("t1"), qs("L1")));
    put(makeMembership(qs("m-bob-L1"), qs("u-bob"), qs("L1")));
    put(makeFolderMembership(qs("fm-bob-SF1"), qs("u-bob"), qs("SF1")));

    purge();

    EXPECT_EQ(ids(qs("lists")), QStringList({"L2"}));
    EXPECT_EQ(ids(qs("shared_folders")), QStringList());
    EXPECT_EQ(ids(qs("tasks")), QStringList());
    EXPECT_EQ(ids(qs("list_memberships")), QStringList());
    EXPECT_EQ(ids(qs("folder_memberships")), QStringList());
    // u-bob goes because both of his memberships were deleted in earlier steps. Were people judged
    // first, he would still be named and would stay.
    EXPECT_EQ(ids(qs("users")), QStringList({"u-me"}));
}

} // namespace
} // namespace tf
