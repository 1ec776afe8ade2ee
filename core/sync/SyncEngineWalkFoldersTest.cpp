// Shared folders and sets of lists against a fake account: which lists are
// walked, what the folder prunes, and what a failure leaves.

#include "testing/sync/FakeAccount.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using namespace tf::testing;

// Runs the engine's folder walk and its walk over a set of lists against a fake server, then
// checks stored rows and requests. A test puts server records into the account and local ones into
// the store, runs a walk with blockOn and reads back revisions, ids and the lists whose children
// were asked for. The folder is handed over at revision 9 and its row is written last, so a stored
// 9 shows that the walk reached its end.
class SyncEngineWalkFolders : public FakeAccountFixture {
protected:
    SharedFolderRecord folder = makeSharedFolder(qs("F1"), 9);

    // Three lists of the folder on the server; locally each at `local`.
    void threeLists(std::optional<std::int64_t> local)
    {
        // Without a value for local the store gets no row at all; an empty stored revision differs
        // from the server's 4 just as an older one does.
        for (const char* id : {"A", "B", "C"}) {
            account.put(makeList(qs(id), 4, qs("F1")));
            if (local)
                put(makeList(qs(id), *local, qs("F1")));
        }
    }
    void walkFolder(bool force = false, std::set<QString> keep = {})
    {
        blockOn(engine->walkSharedFolder(folder, std::move(keep), force));
    }
    QStringList walked() const
    {
        QStringList found;
        // "/lists/A/children" splits at its slashes into an empty part, "lists", "A" and
        // "children", so part 2 is the list's id.
        for (const QString& path : paths(*server)) {
            if (path.endsWith(qs("/children")))
                found.append(path.section(QLatin1Char('/'), 2, 2));
        }
        return found;
    }
};

TEST_F(SyncEngineWalkFolders, OnlyListsAtAnotherRevisionAreWalkedUnlessTheFolderIsForced)
{
    struct Case {
        std::optional<std::int64_t> local;
        bool force;
        QStringList walked;
    };
    const Case cases[] = {
        {4, false, {}},
        {4, true, {qs("A"), qs("B"), qs("C")}},
        {-1, false, {qs("A"), qs("B"), qs("C")}},
        {std::nullopt, false, {qs("A"), qs("B"), qs("C")}},
    };
    for (const Case& c : cases) {
        startOver();
        engine->addLogger([this](const QString& line) { lines << line; });
        lines.clear();
        server->requests.clear();
        threeLists(c.local);
        walkFolder(c.force);
        EXPECT_EQ(walked(), c.walked);
        // The count is that of the server's listing, so it is 3 even in the case where no list is
        // walked. The line comes first because the folder is logged before its lists are fetched.
        EXPECT_EQ(lines.first(), qs("walk: folder \"Folder F1\" r9: 3 lists"));
        EXPECT_EQ(revision(EntityType::sharedFolder, qs("F1")), 9);
    }
}

TEST_F(SyncEngineWalkFolders, ListsThatLeftTheFolderGoUnlessKeptOrQueued)
{
    account.put(makeList(qs("A"), 4, qs("F1")));
    for (const char* id : {"A", "gone", "kept", "queued"}) {
        put(makeList(qs(id), 4, qs("F1")));
        put(makeTask(qs("t-") + qs(id), qs(id)));
    }
    seedPending(EntityType::list, qs("queued"), PendingKind::update);
    walkFolder(false, {qs("kept")});
    EXPECT_EQ(ids(qs("lists")), (QStringList{qs("A"), qs("kept"), qs("queued")}));
    EXPECT_EQ(ids(qs("tasks")), (QStringList{qs("t-A"), qs("t-kept"), qs("t-queued")}));
}

TEST_F(SyncEngineWalkFolders, OtherPeoplesMembershipsFollowTheListingAndTheUsersOwnIsLeftAlone)
{
    put(makeFolderMembership(qs("fm-me"), kMe, qs("F1"), 3));
    put(makeFolderMembership(qs("fm-bob"), kBob, qs("F1"), 3));
    // A queued change does not hold another person's membership: the listing lacks fm-bob, so it
    // goes, unlike a list with a queued change.
    seedPending(EntityType::folderMembership, qs("fm-bob"), PendingKind::update);
    account.put(makeFolderMembership(qs("fm-ann"), qs("u-ann"), qs("F1"), 2));
    walkFolder();
    EXPECT_EQ(ids(qs("folder_memberships")), (QStringList{qs("fm-ann"), qs("fm-me")}));

    // Listed now: the user's own is still not saved by the folder walk.
    account.put(makeFolderMembership(qs("fm-me"), kMe, qs("F1"), 8));
    walkFolder();
    EXPECT_EQ(revision(EntityType::folderMembership, qs("fm-me")), 3);
}

TEST_F(SyncEngineWalkFolders, AFailingListStopsTheFolderWalkBeforeTheRestAndTheFolderRow)
{
    put(makeSharedFolder(qs("F1"), 5));
    threeLists(std::nullopt);
    account.failWith(qs("/lists/B/children"), 500);
    EXPECT_ANY_THROW(walkFolder());
    // Lists of a folder are fetched one after another, so C is not asked for once B has failed. A
    // was fetched whole by then and is saved before the failure is thrown on; the folder's row
    // would come only after that.
    EXPECT_EQ(walked(), (QStringList{qs("A"), qs("B")}));
    EXPECT_EQ(revision(EntityType::sharedFolder, qs("F1")), 5);
    EXPECT_EQ(revision(EntityType::list, qs("A")), 4);
}

TEST_F(SyncEngineWalkFolders, AFailedListingEndsTheFolderWalkBeforeAnyWrite)
{
    put(makeList(qs("gone"), 4, qs("F1")));
    account.failWith(qs("/folder_memberships"), 500);
    // Both listings are awaited before lists are pruned, so one failed listing leaves even an
    // unlisted list in place.
    EXPECT_ANY_THROW(walkFolder());
    EXPECT_EQ(ids(qs("lists")), QStringList{qs("gone")});
    EXPECT_TRUE(walked().isEmpty());
}

TEST_F(SyncEngineWalkFolders, ListsAreWalkedAtOnceAndTheFirstFailureToHappenIsThrownAfterAll)
{
    std::vector<ListRecord> lists;
    for (const char* id : {"A", "B", "C", "D"})
        lists.push_back(makeList(qs(id), 4));
    put(makeList(qs("D"), 4));
    for (const char* id : {"A", "B", "C"})
        server->hold(qs("GET"), qs("/lists/%1/children").arg(qs(id)));

    QCoro::Task<void> walking = engine->walkLists(lists, {});
    // All three changed lists ask at once; the unchanged one is not walked.
    ASSERT_EQ(server->heldCount(), 3u);
    EXPECT_EQ(walked(), (QStringList{qs("A"), qs("B"), qs("C")}));
    // C fails first in time though A comes first in the set, so 500 and not 503 must be thrown.
    // B's empty object counts as a list without children and is still saved.
    server->held(2).failStatus(500, JSONValue::object({{"error", "third"}}));
    server->held(0).failStatus(503, JSONValue::object({{"error", "first"}}));
    server->held(1).resolve(JSONValue::object({}));
    try {
        blockOn(std::move(walking));
        ADD_FAILURE() << "the walk did not fail";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.status(), 500);
    }
    EXPECT_EQ(revision(EntityType::list, qs("B")), 4);
    EXPECT_EQ(revision(EntityType::list, qs("A")), std::nullopt);
}

TEST_F(SyncEngineWalkFolders, ForcedListsAreWalkedAtTheirStoredRevision)
{
    put(makeList(qs("A"), 4));
    put(makeList(qs("B"), 4));
    blockOn(engine->walkLists({makeList(qs("A"), 4), makeList(qs("B"), 4)}, {qs("B")}));
    EXPECT_EQ(walked(), QStringList{qs("B")});
    blockOn(engine->walkLists({makeList(qs("A"), 4)}, {}));
    // The requests are not cleared between the two walks: the one counted is B's from the first,
    // so the second sent nothing.
    EXPECT_EQ(server->requests.size(), 1u);
}

} // namespace
} // namespace tf
