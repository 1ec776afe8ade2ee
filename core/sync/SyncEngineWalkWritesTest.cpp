/*
 * Puts rows into a local store, hands prepared server copies to the functions that write a walk's
 * results, and checks what the store holds afterwards; no listing is fetched. One table of local
 * states is run against every kind of row, then against a long run of to-dos, to pin down when a
 * server copy wins. The tests after that cover rows absent from a complete listing, what goes with
 * a dropped membership, and the final step that purges and saves the root. The writes run inside
 * store->write, which hands out the handle they share and undoes them all if one throws.
 */
#include "core/sync/SyncEngine.h"

#include "testing/sync/WalkFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <optional>

namespace tf {
namespace {

using namespace testing;

// One kind of row as the walk writes it: the local copy, the server's copy
// (revision 5, another text), how the walk writes the server's copy, and
// whether the stored row is now the server's.
struct Kind {
    const char* name;
    EntityType type;
    QString id;
    // Takes the revision as an argument, so that one kind can be stored in each state of the case
    // table.
    std::function<void(Store&, std::int64_t)> putLocal;
    // Gets the engine as well as the handle, because another person's membership is written
    // through an engine method while the other kinds go through Store.
    std::function<void(SyncEngine&, sql::Handle&)> writeServerCopy;
    // Compares the whole record, not just its revision. At equal revisions the differing text is
    // the only sign of which copy is stored.
    std::function<bool(Store&)> holdsServerCopy;
};

// Hides the record type behind plain functions so that all kinds fit in one vector. The lambdas
// capture copies, since they are called long after the arguments are gone. Both records must have
// the same id: the local one names the row for pending changes, the server one is used to fetch
// it.
template <class R>
Kind kind(const char* name, R local, R server, std::function<void(SyncEngine&, const R&, sql::Handle&)> write)
{
    // Set before the lambdas capture the record, so the copy that is written and the copy that is
    // compared both carry 5.
    server.revision = 5;
    return Kind{name, R::entityType, local.id,
                [local](Store& store, std::int64_t revision) {
                    R copy = local;
                    copy.revision = revision;
                    store.write([&](sql::Handle& h) { RowCoding::insert(h, copy); });
                },
                [server, write](SyncEngine& engine, sql::Handle& h) { write(engine, server, h); },
                [server](Store& store) { return store.fetch<R>(server.id) == server; }};
}

// Works on its own copy, so the caller's record keeps the local text. The change is a plain
// function pointer, which a lambda converts to only if it captures nothing. R cannot be deduced
// from a lambda, so the callers name it.
template <class R>
R retitled(R record, void (*change)(R&))
{
    change(record);
    return record;
}

// The revision 3 given here reaches no store: putLocal replaces it with the case's revision, and
// kind() sets the server copy's to 5.
std::vector<Kind> kinds()
{
    const SettingRecord setting = makeSetting(qs("s1"), kMe, 3);
    const TaskRecord task = makeTask(qs("t1"), qs("L1"), 3);
    const MembershipRecord own = makeMembership(qs("m-me"), kMe, qs("L1"), 3);
    const MembershipRecord bobs = makeMembership(qs("m-bob"), kBob, qs("L1"), 3);
    const ListRecord list = makeList(qs("L1"), 3);
    const SharedFolderRecord folder = makeSharedFolder(qs("SF1"), 3);
    const UserRecord user = makeUser(kBob, 3);
    auto otherRole = [](MembershipRecord& m) { m.role = qs("viewer"); };
    return {
        kind<SettingRecord>("user-level row", setting, retitled<SettingRecord>(setting, [](SettingRecord& s) { s.value = qs("light"); }),
                            [](SyncEngine&, const SettingRecord& s, sql::Handle& h) {
                                // The listing holds just this one row, so it stands for the
                                // server's complete set of settings.
                                Store::reconcileUserLevel(std::vector{s}, h);
                            }),
        kind<TaskRecord>("list child", task, retitled<TaskRecord>(task, [](TaskRecord& t) { t.title = qs("server"); }),
                         [](SyncEngine&, const TaskRecord& t, sql::Handle& h) {
                             // The first part lists the server's revision for each child and the
                             // second holds the fetched records. The 5 has to agree with the
                             // revision that kind() gives the server copy.
                             Store::reconcileChildren(SyncEngine::Children<TaskRecord>{{{t.id, 5}}, {t}, {}}, qs("L1"), h);
                         }),
        kind<MembershipRecord>("own membership", own, retitled<MembershipRecord>(own, otherRole),
                               [](SyncEngine&, const MembershipRecord& m, sql::Handle& h) {
                                   Store::saveMemberships({}, {}, {m}, {}, h);
                               }),
        kind<MembershipRecord>("another's membership", bobs, retitled<MembershipRecord>(bobs, otherRole),
                               [](SyncEngine& engine, const MembershipRecord& m, sql::Handle& h) {
                                   // Other people's memberships arrive with the walk of their
                                   // list, not with the user's own listings, so this kind goes
                                   // through applyListWalk.
                                   engine.applyListWalk(makeList(qs("L1"), 0), {}, {m}, h);
                               }),
        kind<ListRecord>("list", list, retitled<ListRecord>(list, [](ListRecord& l) { l.title = qs("server"); }),
                         [](SyncEngine&, const ListRecord& l, sql::Handle& h) { Store::saveListIfNewer(l, h); }),
        kind<SharedFolderRecord>("shared folder", folder,
                                 retitled<SharedFolderRecord>(folder, [](SharedFolderRecord& f) { f.title = qs("server"); }),
                                 [](SyncEngine&, const SharedFolderRecord& f, sql::Handle& h) {
                                     Store::saveSharedFolderIfNewer(f, h);
                                 }),
        kind<UserRecord>("user", user, retitled<UserRecord>(user, [](UserRecord& u) { u.name = qs("server"); }),
                         [](SyncEngine&, const UserRecord& u, sql::Handle& h) { Store::saveUserIfNewer(u, h); }),
    };
}

class SyncEngineWalkWritesTest : public WalkFixture {};

// The newer-copy rule against a server copy of revision 5.
struct NewerCopyCase {
    const char* name;
    // Without a value, no local row is stored at all.
    std::optional<std::int64_t> stored;
    bool pending;
    bool takesServerCopy;
};
// With the server at 5, stored revisions of 3, 0 and -1 give way, while 5 and 7 stay. The first
// case also stores 3, which would lose by its number, so it shows that a queued change protects
// the row whatever the revision.
constexpr NewerCopyCase newerCopyCases[] = {
    {"pending change", 3, true, false},
    {"no local row", std::nullopt, false, true},
    {"stale", -1, false, true},
    {"created here (0)", 0, false, true},
    {"equal", 5, false, false},
    {"lower", 3, false, true},
    {"higher", 7, false, false},
};

// Seven kinds against seven local states give 49 combinations, each in a store of its own, so that
// neither rows nor queued changes carry over.
TEST_F(SyncEngineWalkWritesTest, AServerCopyReplacesTheLocalRowOnlyWhenTheLocalRevisionIsMissingNegativeOrLower)
{
    for (const Kind& k : kinds()) {
        for (const NewerCopyCase& c : newerCopyCases) {
            startOver();
            if (c.stored)
                k.putLocal(*store, *c.stored);
            if (c.pending)
                seedPending(k.type, k.id, PendingKind::update);
            store->write([&](sql::Handle& h) { k.writeServerCopy(*engine, h); });
            EXPECT_EQ(k.holdsServerCopy(*store), c.takesServerCopy) << k.name << ": " << c.name;
            // The queued change must outlive the refused server copy, or the user's edit would
            // never be sent.
            EXPECT_EQ(store->pending(k.type, k.id).has_value(), c.pending) << k.name << ": " << c.name;
        }
    }
}

// A list's fetched children are saved many to a statement: each record of
// a run still follows the rule on its own, wherever it falls in the run, and
// its search entry follows the row.
TEST_F(SyncEngineWalkWritesTest, ARunOfServerCopiesFollowsTheRuleRecordByRecord)
{
    // Seven cases over 37 records: each case at several places of two full
    // runs and of the rest saved one by one.
    constexpr int records = 37;
    put(makeList(qs("L1")));
    put(makeMembership(qs("m-me"), kMe, qs("L1")));
    SyncEngine::Children<TaskRecord> children;
    for (int i = 0; i < records; ++i) {
        // Case i % 7 is used for record i, so t00 and t07 both have a queued change. As 37 is 5 *
        // 7 + 2, the first two cases come up six times and the others five.
        const NewerCopyCase& c = newerCopyCases[i % std::size(newerCopyCases)];
        // Padded to two digits so that sorting the ids as text keeps their numeric order: t02
        // comes before t10. The comparison at the end relies on it.
        const QString id = qs("t%1").arg(i, 2, 10, QLatin1Char('0'));
        if (c.stored) {
            TaskRecord local = makeTask(id, qs("L1"), *c.stored);
            // Must not contain the word "server", since the search below uses it to find the rows
            // that were replaced.
            local.title = qs("local copy");
            put(local);
        }
        if (c.pending)
            seedPending(EntityType::task, id, PendingKind::update);
        TaskRecord server = makeTask(id, qs("L1"), 5);
        server.title = qs("server copy %1").arg(i);
        // Each id is listed, including those whose copy will be refused, so no local to-do counts
        // as removed on the server.
        children.serverRevisions.emplace(id, 5);
        children.fetched.push_back(server);
    }
    store->write([&](sql::Handle& h) { Store::reconcileChildren(children, qs("L1"), h); });

    QStringList taken;
    for (int i = 0; i < records; ++i) {
        const NewerCopyCase& c = newerCopyCases[i % std::size(newerCopyCases)];
        const TaskRecord& server = children.fetched[static_cast<std::size_t>(i)];
        const std::optional<TaskRecord> stored = store->fetch<TaskRecord>(server.id);
        // An absent row compares unequal to any record, so this also fails if a new to-do was not
        // inserted.
        EXPECT_EQ(stored == server, c.takesServerCopy) << server.id.toStdString() << ": " << c.name;
        EXPECT_EQ(stored.has_value(), c.stored || c.takesServerCopy) << server.id.toStdString() << ": " << c.name;
        if (c.takesServerCopy)
            taken.append(server.id);
    }
    QStringList found;
    // The limit of 100 is above the 37 records, so no hit is cut off.
    for (const Store::SearchHit& hit : store->search(qs("server"), 100))
        found.append(hit.task.id);
    found.sort();
    // Cases 1, 2, 3 and 5 take the server copy, so taken begins t01, t02, t03, t05, t08. An entry
    // left with the old title, or one written for a refused copy, would make the lists differ.
    EXPECT_EQ(found, taken);
}

// A local row the server's complete listing lacks.
TEST_F(SyncEngineWalkWritesTest, RevisionZeroSparesUserLevelRowsAndOwnMembershipsButNotListChildren)
{
    struct Case {
        const char* name;
        std::int64_t stored;
        bool pending;
        bool userLevelStays;
        bool ownMembershipStays;
        bool childStays;
    };
    // Revision 0 marks a row created here, which a listing cannot know yet, so settings and own
    // memberships keep it. A to-do gets no such protection. A queued change protects all three,
    // even at a revision the server gave out.
    const Case cases[] = {
        {"revision 0", 0, false, true, true, false},
        {"server revision", 5, false, false, false, false},
        {"stale", -1, false, false, false, false},
        {"pending change", 5, true, true, true, true},
    };
    for (const Case& c : cases) {
        startOver();
        put(makeList(qs("L1")));
        put(makeMembership(qs("m-me"), kMe, qs("L1"), c.stored));
        put(makeSetting(qs("s1"), kMe, c.stored));
        put(makeTask(qs("t1"), qs("L1"), c.stored));
        if (c.pending) {
            seedPending(EntityType::listMembership, qs("m-me"), PendingKind::update);
            seedPending(EntityType::setting, qs("s1"), PendingKind::update);
            seedPending(EntityType::task, qs("t1"), PendingKind::update);
        }
        // The children first: the membership's removal would take them along.
        store->write([&](sql::Handle& h) {
            // An empty set of children says that the server's list has no to-dos, so t1 counts as
            // removed.
            Store::reconcileChildren(SyncEngine::Children<TaskRecord>{}, qs("L1"), h);
        });
        EXPECT_EQ(revision(EntityType::task, qs("t1")).has_value(), c.childStays) << c.name;
        // The UserLevel is present but its listings are empty, so s1 counts as removed. With
        // std::nullopt the setting would not be looked at.
        store->write([&](sql::Handle& h) { engine->pruneMemberships({}, {}, SyncEngine::UserLevel{}, h); });
        EXPECT_EQ(revision(EntityType::setting, qs("s1")).has_value(), c.userLevelStays) << c.name;
        EXPECT_EQ(revision(EntityType::listMembership, qs("m-me")).has_value(), c.ownMembershipStays) << c.name;
        // The list itself is in no listing here. It stays or goes with my membership, because
        // pruning a membership deletes the list it points to.
        EXPECT_EQ(revision(EntityType::list, qs("L1")).has_value(), c.ownMembershipStays) << c.name;
    }
}

TEST_F(SyncEngineWalkWritesTest, ADroppedOwnMembershipTakesItsListOrFolderWithEverythingBelow)
{
    put(makeList(qs("L1")));
    put(makeList(qs("L-kept")));
    put(makeMembership(qs("m-me-L1"), kMe, qs("L1")));
    put(makeMembership(qs("m-bob-L1"), kBob, qs("L1")));
    put(makeMembership(qs("m-me-kept"), kMe, qs("L-kept")));
    put(makeTask(qs("t1"), qs("L1")));
    // This does not save L1. Pruning looks for a queued change on the membership itself; one on a
    // to-do below goes down with the list.
    seedPending(EntityType::task, qs("t1"), PendingKind::update);
    put(makeSharedFolder(qs("SF1")));
    // L2 has no membership of its own, so it can disappear only as part of SF1.
    put(makeList(qs("L2"), 5, qs("SF1")));
    put(makeTask(qs("t2"), qs("L2")));
    put(makeFolderMembership(qs("fm-me-SF1"), kMe, qs("SF1")));
    put(makeFolderMembership(qs("fm-bob-SF1"), kBob, qs("SF1")));
    put(makeSharedFolder(qs("SF-kept")));
    put(makeFolderMembership(qs("fm-me-kept"), kMe, qs("SF-kept")));
    // Another person's membership is never pruned here, listed or not.
    put(makeSharedFolder(qs("SF-bob")));
    put(makeFolderMembership(qs("fm-bob-only"), kBob, qs("SF-bob")));

    store->write([&](sql::Handle& h) {
        // My memberships in L1 and SF1 are left out of the listings, which is what drops them.
        // Bob's memberships there go too, as part of the deleted list and folder.
        engine->pruneMemberships({makeMembership(qs("m-me-kept"), kMe, qs("L-kept"))},
                                 {makeFolderMembership(qs("fm-me-kept"), kMe, qs("SF-kept"))}, std::nullopt, h);
    });

    EXPECT_EQ(ids(qs("lists")), QStringList({"L-kept"}));
    EXPECT_EQ(ids(qs("tasks")), QStringList());
    EXPECT_EQ(ids(qs("list_memberships")), QStringList({"m-me-kept"}));
    EXPECT_EQ(ids(qs("shared_folders")), QStringList({"SF-bob", "SF-kept"}));
    EXPECT_EQ(ids(qs("folder_memberships")), QStringList({"fm-bob-only", "fm-me-kept"}));
    EXPECT_FALSE(store->hasPending()) << "the queued change of a removed to-do goes with it";
}

// No value means that the user-level rows were not fetched, so nothing may be concluded from it. A
// value with empty listings means that the server has none, and then the local rows are deleted.
TEST_F(SyncEngineWalkWritesTest, WithoutAUserLevelValueNoUserLevelRowIsTouched)
{
    put(makeSetting(qs("s1"), kMe));
    BlockRecord block;
    block.id = qs("b1");
    block.userID = kMe;
    block.blockedUserID = kBob;
    put(block);
    store->write([&](sql::Handle& h) { engine->pruneMemberships({}, {}, std::nullopt, h); });
    EXPECT_EQ(ids(qs("settings")), QStringList({"s1"}));
    EXPECT_EQ(ids(qs("blocks")), QStringList({"b1"}));

    SyncEngine::UserLevel level;
    // Blocks carry an optional of their own inside the value, so an empty list has to be set
    // explicitly to say that there are none.
    level.blocks = std::vector<BlockRecord>();
    store->write([&](sql::Handle& h) { engine->pruneMemberships({}, {}, level, h); });
    EXPECT_EQ(ids(qs("settings")), QStringList());
    EXPECT_EQ(ids(qs("blocks")), QStringList()) << "an empty block list deletes every block";
}

// Stricter than the newer-copy rule: L-old and SF-old are sent at 9 against a stored 3 and are
// still left alone. If the folder were raised to 9 here, it would look up to date before the lists
// in it had been walked.
TEST_F(SyncEngineWalkWritesTest, SavingMembershipsWritesOnlyNewListsAndFoldersAndTheMemberships)
{
    put(makeList(qs("L-old"), 3));
    put(makeSharedFolder(qs("SF-old"), 3));
    ListRecord newer = makeList(qs("L-old"), 9);
    newer.title = qs("newer");
    SharedFolderRecord newerFolder = makeSharedFolder(qs("SF-old"), 9);
    store->write([&](sql::Handle& h) {
        Store::saveMemberships({newer, makeList(qs("L-new"), 4, qs("SF-new"))},
                                    {newerFolder, makeSharedFolder(qs("SF-new"), 4)},
                                    {makeMembership(qs("m1"), kMe, qs("L-new"))},
                                    {makeFolderMembership(qs("fm1"), kMe, qs("SF-new"))}, h);
    });
    EXPECT_EQ(revision(EntityType::list, qs("L-old")), 3) << "an existing list is left to its own walk";
    EXPECT_EQ(revision(EntityType::sharedFolder, qs("SF-old")), 3);
    EXPECT_EQ(revision(EntityType::list, qs("L-new")), 4);
    EXPECT_EQ(revision(EntityType::sharedFolder, qs("SF-new")), 4);
    // The membership makers are called without a revision here and give 5.
    EXPECT_EQ(revision(EntityType::listMembership, qs("m1")), 5);
    EXPECT_EQ(revision(EntityType::folderMembership, qs("fm1")), 5);
}

// Starts from a root stored at 40, higher than the 12 the tests send, and from a list that no
// membership reaches, so the purge has something to remove.
class FinishWalkTest : public WalkFixture {
protected:
    void SetUp() override
    {
        put(RootRecord(qs("root"), 40));
        put(makeUser(kMe, 3));
        put(makeList(qs("L-unreached")));
    }
};

// The user and the root follow different rules. The user is replaced because 8 is above 3, but the
// root is saved without a comparison, so 12 replaces 40. Keeping the higher number would make the
// next walk ask since a revision the server did not send last.
TEST_F(FinishWalkTest, StoresTheRootExactlyAsSentAfterThePurge)
{
    store->write([&](sql::Handle& h) { engine->finishWalk(makeUser(kMe, 8), RootRecord(qs("root"), 12), h); });
    EXPECT_EQ(revision(EntityType::root, qs("root")), 12) << "also lower than the stored one";
    EXPECT_EQ(revision(EntityType::user, kMe), 8);
    EXPECT_EQ(ids(qs("lists")), QStringList()) << "the purge ran";
}

TEST_F(FinishWalkTest, AFailingPurgeLeavesTheOldRootAndEverythingElse)
{
    // The purge's first statement fails on a broken tasks table.
    store->write([](sql::Handle& h) { breakTable(h, qs("tasks")); });
    // The exception has to leave store->write as well, since that is how a caller learns that the
    // walk did not finish.
    EXPECT_ANY_THROW(store->write(
        [&](sql::Handle& h) { engine->finishWalk(makeUser(kMe, 8), RootRecord(qs("root"), 12), h); }));
    EXPECT_EQ(revision(EntityType::root, qs("root")), 40);
    // finishWalk saves the user before it purges, so 8 had already been written when the purge
    // failed. Finding 3 shows that the whole write was undone, not merely cut short.
    EXPECT_EQ(revision(EntityType::user, kMe), 3);
    EXPECT_EQ(ids(qs("lists")), QStringList({"L-unreached"}));
}

} // namespace
} // namespace tf
