/*
 * Checks what applyListWalk leaves in the store: which memberships and children survive, which
 * rows are overwritten, and in what order the steps run. Each test starts from the same seeded
 * lists L1 and L2 and walks L1 with a chosen server answer, then compares ids and revisions. The
 * last test hooks into the page merge to look at the store halfway through and to make the write
 * fail.
 */
#include "core/sync/SyncEngine.h"

#include "testing/sync/WalkFixture.h"
#include "core/sync/DecodeArray.h"
#include "platform/async/TaskProbe.h"
#include "platform/error/TfError.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using namespace testing;

class SyncEngineReconcileTest : public WalkFixture {
protected:
    // List L1 (revision 3) with the user's, bob's and carol's memberships
    // (carol's with a queued change), a to-do and a page; list L2 with a
    // to-do that the reconcile of L1 must not touch.
    void SetUp() override
    {
        put(makeList(qs("L1"), 3));
        put(makeList(qs("L2"), 3));
        put(makeMembership(qs("m-me"), kMe, qs("L1")));
        put(makeMembership(qs("m-bob"), kBob, qs("L1")));
        put(makeMembership(qs("m-carol"), qs("u-carol"), qs("L1")));
        seedPending(EntityType::listMembership, qs("m-carol"), PendingKind::update);
        put(makeTask(qs("t1"), qs("L1")));
        put(makeTask(qs("t-other"), qs("L2")));
        put(makePage(qs("p1"), qs("t1"), qs("L1")));
    }

    // Walks L1 at revision 8 in one write. The seeded row has 3, so the list counts as newer and
    // is saved; an exception inside undoes the write.
    void walk(const ListChildren& children, const std::vector<MembershipRecord>& members)
    {
        store->write([&](sql::Handle& h) { engine->applyListWalk(makeList(qs("L1"), 8), children, members, h); });
    }
};

TEST_F(SyncEngineReconcileTest, WithoutMembersEveryOtherPersonsMembershipGoesButNeverTheUsersOwn)
{
    // With an empty object for the list the fetch finishes at once and sends nothing, so the walk
    // gets no members.
    auto members = TaskProbe<JSONValue>::start(engine->fetchListMembers(qs("L1"), JSONValue::object({})));
    ASSERT_TRUE(members->done());
    EXPECT_TRUE(server->requests.empty());
    ListChildren children;
    children.tasks.serverRevisions = {{qs("t1"), 5}};
    children.pages.serverRevisions = {{qs("p1"), 5}};
    walk(children, decodeArray<MembershipRecord>(members->value()[qs("objects")]));
    EXPECT_EQ(ids(qs("list_memberships")), QStringList({"m-me"})) << "a queued change does not keep a member";
    EXPECT_EQ(revision(EntityType::list, qs("L1")), 8) << "the list row is still saved";
}

TEST_F(SyncEngineReconcileTest, MembersFollowTheServerExceptTheUsersOwnAndPendingOnes)
{
    // Both copies carry revision 9 against the stored 5, so only the rules for own and pending
    // memberships can hold them back. Bob is not in the answer and goes; dan is new and comes in.
    MembershipRecord ownCopy = makeMembership(qs("m-me"), kMe, qs("L1"), 9);
    ownCopy.role = qs("viewer");
    MembershipRecord carolsCopy = makeMembership(qs("m-carol"), qs("u-carol"), qs("L1"), 9);
    walk({}, {ownCopy, carolsCopy, makeMembership(qs("m-dan"), qs("u-dan"), qs("L1"), 2)});
    EXPECT_EQ(ids(qs("list_memberships")), QStringList({"m-carol", "m-dan", "m-me"}));
    EXPECT_EQ(store->fetch<MembershipRecord>(qs("m-me"))->role, qs("editor")) << "the own membership is not overwritten";
    EXPECT_EQ(revision(EntityType::listMembership, qs("m-carol")), 5) << "pending: not overwritten";
    EXPECT_EQ(revision(EntityType::listMembership, qs("m-dan")), 2);
}

TEST_F(SyncEngineReconcileTest, ChildrenFollowTheServerWithinTheListAndFetchedRecordsAreSavedWhereverTheyPoint)
{
    // Neither is in the server's revisions: t-local has nothing queued and is removed, while the
    // queued create keeps t-pending.
    put(makeTask(qs("t-local"), qs("L1"), 0));
    put(makeTask(qs("t-pending"), qs("L1"), 0));
    seedPending(EntityType::task, qs("t-pending"), PendingKind::create);
    ListChildren children;
    children.tasks.serverRevisions = {{qs("t1"), 5}, {qs("t-new"), 1}};
    // t-elsewhere belongs to L2 and has no entry in the revision map, yet it is saved because it
    // was fetched.
    children.tasks.fetched = {makeTask(qs("t-new"), qs("L1"), 1), makeTask(qs("t-elsewhere"), qs("L2"), 1)};
    walk(children, {});
    EXPECT_EQ(ids(qs("tasks")), QStringList({"t-elsewhere", "t-new", "t-other", "t-pending", "t1"}));
    EXPECT_EQ(ids(qs("pages")), QStringList()) << "an empty revision map removes every child of the kind";
}

TEST_F(SyncEngineReconcileTest, TheListRowIsWrittenLastAndAFailingStepLeavesTheListAsItWas)
{
    std::optional<std::int64_t> listRevisionAtMerge;
    QStringList membersAtMerge;
    engine->setDuplicatePageMerger([&](sql::Handle& h) {
        listRevisionAtMerge = Store::revision(EntityType::list, qs("L1"), h);
        for (const MembershipRecord& m : Store::fetchAll<MembershipRecord>(h))
            membersAtMerge.append(m.id);
        std::sort(membersAtMerge.begin(), membersAtMerge.end());
    });
    ListChildren children;
    children.tasks.serverRevisions = {{qs("t1"), 5}};
    walk(children, {});
    EXPECT_EQ(listRevisionAtMerge, 3) << "pages are merged after the children, before the members and the list row";
    EXPECT_EQ(membersAtMerge, QStringList({"m-bob", "m-carol", "m-me"}));
    EXPECT_EQ(ids(qs("pages")), QStringList());

    // A failing merge undoes the whole write of the list.
    put(makePage(qs("p1"), qs("t1"), qs("L1")));
    put(makeMembership(qs("m-bob"), kBob, qs("L1")));
    // The first walk left the row at 8; back at 3, the check below can tell an undone write from a
    // finished one.
    store->write([](sql::Handle& h) { Store::setRevision(EntityType::list, qs("L1"), 3, h); });
    engine->setDuplicatePageMerger([](sql::Handle&) { throw TfError(qs("merge failed")); });
    EXPECT_THROW(walk(children, {}), TfError);
    EXPECT_EQ(ids(qs("pages")), QStringList({"p1"}));
    EXPECT_EQ(ids(qs("tasks")), QStringList({"t-other", "t1"}));
    // carol was removed by the first walk and not put back, so she is not expected here.
    EXPECT_EQ(ids(qs("list_memberships")), QStringList({"m-bob", "m-me"}));
    EXPECT_EQ(revision(EntityType::list, qs("L1")), 3);
}

} // namespace
} // namespace tf
