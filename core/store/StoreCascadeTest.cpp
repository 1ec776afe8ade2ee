/*
 * Runs the local removal and stale-marking functions against seeded rows and compares what is left
 * of the rows, the queued changes and their bases. Each test puts records, queues changes where it
 * needs them, calls the static Store functions inside store->write and reads the result back. Most
 * rows start at revision 5, so a stale mark of -1 stands out from a row that was left alone. The
 * removal tests tell apart a row that goes with its queued change, a row that goes while its
 * queued delete stays, and a to-do that returns to its former list.
 */
#include "core/store/Store.h"
#include "testing/store/StoreFixture.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using sql::Handle;
using testing::kBob;
using testing::kMe;
using testing::makeComment;
using testing::makeFolderMembership;
using testing::makeList;
using testing::makeMembership;
using testing::makeSharedFolder;
using testing::makeTask;
using testing::qs;

// Reports queue entries and revisions as optionals, so a missing one can be compared directly with
// nullopt.
class StoreCascadeTest : public testing::SignedInStoreFixture {
protected:
    std::optional<QString> queuedKind(EntityType type, const QString& id)
    {
        const auto queued = store->pending(type, id);
        return queued ? std::optional(PendingKinds::rawValue(queued->kind)) : std::nullopt;
    }

    std::optional<std::int64_t> revision(EntityType type, const QString& id)
    {
        return store->revision(type, id);
    }

    // Only has_value counts, so a row at revision 0 or -1 is still present.
    bool exists(EntityType type, const QString& id) { return revision(type, id).has_value(); }

    // Without a base argument the entry is queued with no base seeded, as for the new to-do t-new
    // below.
    void queued(EntityType type, const QString& id, PendingKind kind, std::optional<JSONValue::Object> base = std::nullopt)
    {
        seedPending(type, id, kind);
        if (base)
            seedBase(type, id, *base);
    }
};

// List L goes. Inside it: a to-do a queued update moved in from list K (in
// shared folder SF), to-dos and children with every kind of queued change,
// memberships and a list preference. Outside: K, SF, their memberships, the root.
TEST_F(StoreCascadeTest, RemovingAListTakesItsContentsKeepsQueuedDeletesAndReturnsAMovedToDo)
{
    put(RootRecord(QStringLiteral("root"), 9));
    put(makeSharedFolder(QStringLiteral("SF")));
    // K lies in SF so that a to-do returning to K must also mark a folder, which markStaleLists
    // has to find through the list.
    put(makeList(QStringLiteral("K"), 5, QStringLiteral("SF")));
    put(makeMembership(QStringLiteral("m-me-K"), kMe, QStringLiteral("K")));
    put(makeMembership(QStringLiteral("m-bob-K"), kBob, QStringLiteral("K")));
    put(makeFolderMembership(QStringLiteral("fm-me"), kMe, QStringLiteral("SF")));
    put(makeFolderMembership(QStringLiteral("fm-bob"), kBob, QStringLiteral("SF")));
    put(makeList(QStringLiteral("L")));
    // deleteListLocally does not touch the queue entry of the list itself, so this one and its
    // base must still be there afterwards.
    queued(EntityType::list, QStringLiteral("L"), PendingKind::delete_, makeList(QStringLiteral("L")).json());

    // The two versions differ in title as well as list, so restoring just the list id would fail
    // the title check.
    TaskRecord before = makeTask(QStringLiteral("t-moved"), QStringLiteral("K"), 7);
    before.title = QStringLiteral("as the server has it");
    TaskRecord moved = before;
    moved.listID = QStringLiteral("L");
    moved.title = QStringLiteral("edited here");
    put(moved);
    // The stored row says L and the base says K; removeTask looks for exactly this difference.
    queued(EntityType::task, QStringLiteral("t-moved"), PendingKind::update, before.json());

    put(makeTask(QStringLiteral("t-edited"), QStringLiteral("L")));
    // This is a queued update too, but its base names L itself, so there is no other list to
    // return to and the to-do goes.
    queued(EntityType::task, QStringLiteral("t-edited"), PendingKind::update,
           makeTask(QStringLiteral("t-edited"), QStringLiteral("L")).json());
    put(makeTask(QStringLiteral("t-new"), QStringLiteral("L"), 0));
    queued(EntityType::task, QStringLiteral("t-new"), PendingKind::create);
    // The record of the sent create must disappear along with the queued create, which the count
    // of sent_creates checks at the end.
    store->recordSentCreate(EntityType::task, QStringLiteral("t-new"), {}, 1);
    put(makeTask(QStringLiteral("t-deleted"), QStringLiteral("L")));
    // A queued delete takes the first branch of removeTask: the row goes while the entry and its
    // base stay.
    queued(EntityType::task, QStringLiteral("t-deleted"), PendingKind::delete_,
           makeTask(QStringLiteral("t-deleted"), QStringLiteral("L")).json());
    put(makeTask(QStringLiteral("t-plain"), QStringLiteral("L")));

    put(makeComment(QStringLiteral("c-deleted"), QStringLiteral("t-plain"), QStringLiteral("L")));
    // Comments are removed by the loop over contained types and not by removeTask, so a kept
    // delete and a dropped update are both tried again on that path.
    queued(EntityType::comment, QStringLiteral("c-deleted"), PendingKind::delete_,
           makeComment(QStringLiteral("c-deleted"), QStringLiteral("t-plain"), QStringLiteral("L")).json());
    put(makeComment(QStringLiteral("c-edited"), QStringLiteral("t-plain"), QStringLiteral("L")));
    queued(EntityType::comment, QStringLiteral("c-edited"), PendingKind::update,
           makeComment(QStringLiteral("c-edited"), QStringLiteral("t-plain"), QStringLiteral("L")).json());

    put(makeMembership(QStringLiteral("m-me-L"), kMe, QStringLiteral("L")));
    queued(EntityType::listMembership, QStringLiteral("m-me-L"), PendingKind::update,
           makeMembership(QStringLiteral("m-me-L"), kMe, QStringLiteral("L")).json());
    // Contents are deleted by list id whoever they belong to, so Bob's membership of L goes as
    // well.
    put(makeMembership(QStringLiteral("m-bob-L"), kBob, QStringLiteral("L")));
    // The preference names L but its type is outside the set that deleteListLocally walks, so the
    // row must survive.
    ListPreferenceRecord preference;
    preference.id = QStringLiteral("lp-L");
    preference.userID = kMe;
    preference.listID = QStringLiteral("L");
    preference.sort = QStringLiteral("manual");
    put(preference);

    store->write([&](Handle& h) { Store::deleteListLocally(QStringLiteral("L"), h); });

    // The moved to-do is back in K as the server had it, marked stale, with nothing queued.
    const auto returned = store->fetch<TaskRecord>(QStringLiteral("t-moved"));
    // This must be an ASSERT, since the lines below dereference the optional.
    ASSERT_TRUE(returned);
    EXPECT_EQ(returned->listID, QStringLiteral("K"));
    EXPECT_EQ(returned->title, QStringLiteral("as the server has it"));
    // The base carried revision 7, so -1 shows that the stale mark replaced it.
    EXPECT_EQ(returned->revision, -1);
    EXPECT_EQ(queuedKind(EntityType::task, QStringLiteral("t-moved")), std::nullopt);
    // Dropping a queued change has to take its base along.
    EXPECT_FALSE(store->base(EntityType::task, QStringLiteral("t-moved")));

    // Everything else in L is gone; only queued deletes survive, with their bases.
    struct Gone {
        EntityType type;
        const char* id;
        std::optional<QString> queued;
    };
    // The list has its own line here because its row goes while its queued delete stays, like
    // those of t-deleted and c-deleted.
    const Gone gone[] = {
        {EntityType::task, "t-edited", std::nullopt},
        {EntityType::task, "t-new", std::nullopt},
        {EntityType::task, "t-deleted", QStringLiteral("delete")},
        {EntityType::task, "t-plain", std::nullopt},
        {EntityType::comment, "c-deleted", QStringLiteral("delete")},
        {EntityType::comment, "c-edited", std::nullopt},
        {EntityType::listMembership, "m-me-L", std::nullopt},
        {EntityType::listMembership, "m-bob-L", std::nullopt},
        {EntityType::list, "L", QStringLiteral("delete")},
    };
    for (const Gone& g : gone) {
        const QString id = QString::fromLatin1(g.id);
        SCOPED_TRACE(id.toStdString());
        EXPECT_FALSE(exists(g.type, id));
        EXPECT_EQ(queuedKind(g.type, id), g.queued);
        // An entry and its base stay or go together, so one expected value serves both checks.
        EXPECT_EQ(store->base(g.type, id).has_value(), g.queued.has_value());
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sent_creates")), 0);
    EXPECT_TRUE(exists(EntityType::listPreference, QStringLiteral("lp-L"))) << "the walk reconciles preferences";

    // Stale: the root, K and SF with the user's own memberships of them; nobody else's.
    const std::pair<EntityType, const char*> marks[] = {
        {EntityType::root, "root"}, {EntityType::list, "K"}, {EntityType::listMembership, "m-me-K"},
        {EntityType::sharedFolder, "SF"}, {EntityType::folderMembership, "fm-me"},
    };
    for (const auto& [type, id] : marks)
        EXPECT_EQ(revision(type, QString::fromLatin1(id)), -1) << id;
    // Bob's rows name the same list and folder as the marked ones, so a revision of 5 tests the
    // user condition in both membership updates.
    EXPECT_EQ(revision(EntityType::listMembership, QStringLiteral("m-bob-K")), 5);
    EXPECT_EQ(revision(EntityType::folderMembership, QStringLiteral("fm-bob")), 5);
}

TEST_F(StoreCascadeTest, AListWithoutMovedToDosMarksNothingStale)
{
    // The root's revision is the probe: it changes from 9 as soon as markStaleLists gets any list
    // at all.
    put(RootRecord(QStringLiteral("root"), 9));
    put(makeList(QStringLiteral("L")));
    put(makeTask(QStringLiteral("t1"), QStringLiteral("L")));
    // An update whose base is in L itself, and one whose base names no list.
    queued(EntityType::task, QStringLiteral("t1"), PendingKind::update, makeTask(QStringLiteral("t1"), QStringLiteral("L")).json());
    put(makeTask(QStringLiteral("t2"), QStringLiteral("L")));
    // With no list_id in the base, removeTask must test for the key before reading it, and then
    // delete the to-do instead of failing the write.
    queued(EntityType::task, QStringLiteral("t2"), PendingKind::update, JSONValue::Object{{QStringLiteral("id"), "t2"}});

    store->write([&](Handle& h) { Store::deleteListLocally(QStringLiteral("L"), h); });
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tasks")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM pending")), 0);
    // No to-do returned to another list, so markStaleLists leaves before it reaches the root.
    EXPECT_EQ(revision(EntityType::root, QStringLiteral("root")), 9);
}

TEST_F(StoreCascadeTest, AnUnreadableBaseFailsTheWriteAndChangesNothing)
{
    put(makeList(QStringLiteral("L")));
    put(makeTask(QStringLiteral("t1"), QStringLiteral("L")));
    // Naming K leads removeTask into the restore branch, where the fields missing from this base
    // make TaskRecord::decode throw.
    queued(EntityType::task, QStringLiteral("t1"), PendingKind::update,
           JSONValue::Object{{QStringLiteral("id"), "t1"}, {QStringLiteral("list_id"), "K"}});

    EXPECT_THROW(store->write([&](Handle& h) { Store::deleteListLocally(QStringLiteral("L"), h); }),
                 RecordDecodeError);
    // With this single to-do the throw comes before the first change, so these checks also hold
    // removeTask to decoding before it updates the row or drops the entry.
    EXPECT_TRUE(exists(EntityType::list, QStringLiteral("L")));
    EXPECT_TRUE(exists(EntityType::task, QStringLiteral("t1")));
    EXPECT_EQ(queuedKind(EntityType::task, QStringLiteral("t1")), QStringLiteral("update"));
}

TEST_F(StoreCascadeTest, RemovingASharedFolderTakesItsListsAndMembershipsKeepingQueuedDeletes)
{
    put(makeSharedFolder(QStringLiteral("SF")));
    // An update, since a queued delete would be kept anyway; only this kind shows that the
    // folder's own entry is left alone.
    queued(EntityType::sharedFolder, QStringLiteral("SF"), PendingKind::update, makeSharedFolder(QStringLiteral("SF")).json());
    put(makeList(QStringLiteral("A"), 5, QStringLiteral("SF")));
    // A and B take the two sides of the isQueuedDelete check: the update on A is dropped and the
    // delete on B is kept.
    queued(EntityType::list, QStringLiteral("A"), PendingKind::update, makeList(QStringLiteral("A")).json());
    put(makeList(QStringLiteral("B"), 5, QStringLiteral("SF")));
    queued(EntityType::list, QStringLiteral("B"), PendingKind::delete_, makeList(QStringLiteral("B")).json());
    // This to-do is two levels below the folder, so it goes only if the folder removal passes
    // through deleteListLocally.
    put(makeTask(QStringLiteral("t-A"), QStringLiteral("A")));
    // This list has no shared folder, so its to-do shows that the removal stops at the edge of SF.
    put(makeList(QStringLiteral("outside")));
    put(makeTask(QStringLiteral("t-outside"), QStringLiteral("outside")));
    put(makeFolderMembership(QStringLiteral("fm-me"), kMe, QStringLiteral("SF")));
    // The memberships repeat the pair of cases, an update to drop and a delete to keep, for the
    // folder's own loop.
    queued(EntityType::folderMembership, QStringLiteral("fm-me"), PendingKind::update,
           makeFolderMembership(QStringLiteral("fm-me"), kMe, QStringLiteral("SF")).json());
    put(makeFolderMembership(QStringLiteral("fm-bob"), kBob, QStringLiteral("SF")));
    queued(EntityType::folderMembership, QStringLiteral("fm-bob"), PendingKind::delete_,
           makeFolderMembership(QStringLiteral("fm-bob"), kBob, QStringLiteral("SF")).json());

    store->write([&](Handle& h) { Store::deleteSharedFolderLocally(QStringLiteral("SF"), h); });

    for (const auto& [type, id] : std::vector<std::pair<EntityType, QString>>{
             {EntityType::sharedFolder, "SF"}, {EntityType::list, "A"}, {EntityType::list, "B"},
             {EntityType::task, "t-A"}, {EntityType::folderMembership, "fm-me"}, {EntityType::folderMembership, "fm-bob"}})
        EXPECT_FALSE(exists(type, id)) << id.toStdString();
    EXPECT_TRUE(exists(EntityType::task, QStringLiteral("t-outside")));
    EXPECT_EQ(queuedKind(EntityType::sharedFolder, QStringLiteral("SF")), QStringLiteral("update")) << "the caller's";
    EXPECT_EQ(queuedKind(EntityType::list, QStringLiteral("A")), std::nullopt);
    EXPECT_EQ(queuedKind(EntityType::list, QStringLiteral("B")), QStringLiteral("delete"));
    EXPECT_EQ(queuedKind(EntityType::folderMembership, QStringLiteral("fm-me")), std::nullopt);
    EXPECT_EQ(queuedKind(EntityType::folderMembership, QStringLiteral("fm-bob")), QStringLiteral("delete"));
    // Keeping the queued delete is not enough; its base must survive the removal of the row too.
    EXPECT_TRUE(store->base(EntityType::folderMembership, QStringLiteral("fm-bob")));
}

TEST_F(StoreCascadeTest, StaleMarksReachTheListsTheirFoldersTheUsersMembershipsAndTheRoot)
{
    struct Case {
        const char* name;
        std::set<QString> lists;
        std::set<QString> folders;
        std::vector<QString> stale; // everything else keeps revision 5
    };
    // K lies in SF, so naming K alone also reaches SF and fm-me, while L has no folder and stops
    // at the user's membership of it.
    const Case cases[] = {
        {"nothing", {}, {}, {}},
        {"a list outside folders", {"L"}, {}, {"root", "L", "m-me-L"}},
        {"a list in a folder", {"K"}, {}, {"root", "K", "m-me-K", "SF", "fm-me"}},
        {"a folder alone", {}, {"SF"}, {"root", "SF", "fm-me"}},
        {"an unknown list still marks the root", {"nope"}, {}, {"root"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh store, or rows marked by an earlier case would still read -1.
        store = std::make_shared<Store>(std::nullopt);
        put(RootRecord(QStringLiteral("root"), 5));
        put(makeSharedFolder(QStringLiteral("SF")));
        put(makeList(QStringLiteral("K"), 5, QStringLiteral("SF")));
        put(makeList(QStringLiteral("L")));
        put(makeMembership(QStringLiteral("m-me-K"), kMe, QStringLiteral("K")));
        put(makeMembership(QStringLiteral("m-me-L"), kMe, QStringLiteral("L")));
        put(makeMembership(QStringLiteral("m-bob-L"), kBob, QStringLiteral("L")));
        put(makeFolderMembership(QStringLiteral("fm-me"), kMe, QStringLiteral("SF")));
        put(makeFolderMembership(QStringLiteral("fm-bob"), kBob, QStringLiteral("SF")));

        // The user id is passed in by the caller, so it alone decides which memberships are
        // marked.
        store->write([&](Handle& h) { Store::markStaleLists(c.lists, c.folders, kMe, h); });

        const std::pair<EntityType, QString> rows[] = {
            {EntityType::root, "root"}, {EntityType::sharedFolder, "SF"}, {EntityType::list, "K"},
            {EntityType::list, "L"}, {EntityType::listMembership, "m-me-K"}, {EntityType::listMembership, "m-me-L"},
            {EntityType::listMembership, "m-bob-L"}, {EntityType::folderMembership, "fm-me"},
            {EntityType::folderMembership, "fm-bob"},
        };
        // All nine rows are checked in each case, so a mark that reaches too far fails just like a
        // missing one. In the case of a folder alone, K must stay at 5 although it lies in SF:
        // marks go from list to folder, not back.
        for (const auto& [type, id] : rows) {
            const bool stale = std::find(c.stale.begin(), c.stale.end(), id) != c.stale.end();
            EXPECT_EQ(revision(type, id), stale ? -1 : 5) << id.toStdString();
        }
    }
}

TEST_F(StoreCascadeTest, RowDeletesPrivateFoldersAndTheRootMarkTouchOnlyWhatTheyName)
{
    put(makeList(qs("L")));
    // No row for SF is needed, because listIDsInFolder reads only the folder id stored on the
    // list.
    put(makeList(qs("F1"), 5, qs("SF")));
    put(makeTask(qs("t1"), qs("L")));
    put(makeTask(qs("t2"), qs("L")));
    // A to-do in another list, which must be absent from the ids of L and survive the deletes.
    put(makeTask(qs("t3"), qs("F1")));
    put(PrivateFolderRecord(qs("PF"), 5, kMe, qs("Work"), qs("a0")));
    // The membership is filed under PF to tell unfiling from deleting: it must remain, with no
    // private folder.
    MembershipRecord filed = makeMembership(qs("m-L"), kMe, qs("L"));
    filed.privateFolderID = qs("PF");
    put(filed);
    put(BlockRecord(qs("b1"), 5, kMe, kBob));
    put(BlockRecord(qs("b2"), 5, kMe, qs("u-carol")));
    put(RootRecord(qs("root"), 9));

    store->read([&](Handle& h) {
        EXPECT_EQ(Store::idsInList(EntityType::task, qs("L"), h), QStringList({"t1", "t2"}));
        EXPECT_EQ(Store::listIDsInFolder(qs("SF"), h), QStringList{qs("F1")});
    });
    // The four calls change separate tables, so they can share one write and still be checked one
    // by one.
    store->write([&](Handle& h) {
        Store::deleteRow(EntityType::task, qs("t1"), h);
        Store::deleteBlock(qs("b1"), h);
        Store::deletePrivateFolderLocally(qs("PF"), h);
        Store::markRootStale(h);
    });
    EXPECT_EQ(ids(qs("tasks")), QStringList({"t2", "t3"}));
    EXPECT_EQ(ids(qs("blocks")), QStringList{qs("b2")});
    EXPECT_EQ(ids(qs("private_folders")), QStringList());
    EXPECT_EQ(store->fetch<MembershipRecord>(qs("m-L"))->privateFolderID, std::nullopt);
    EXPECT_EQ(store->rootRevision(), -1);
    // These calls work on the stored rows alone and must not queue any change.
    EXPECT_EQ(rows(qs("pending")), 0);
}

} // namespace
} // namespace tf
