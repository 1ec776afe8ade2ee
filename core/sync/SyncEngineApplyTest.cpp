/*
 * Tests how a single server object changes the store, through SyncEngine::apply. Two fixtures seed
 * small worlds, one for removals and one for upserts, and table-driven tests apply each object to
 * a fresh copy with the stale flag off and on. Results are mostly read as row revisions, where no
 * revision means no row. Further tests cover unfiling, unreadable objects, kept revisions, a
 * missing user and the rollback of a failed write.
 */
#include "core/sync/SyncEngine.h"

#include "testing/sync/ServerObjectFixture.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using sql::Handle;
using namespace testing;

class SyncEngineApplyTest : public ServerObjectFixture {
protected:
    // Gives each object a write of its own, so a test sees the committed result. The rollback test
    // calls the engine directly to put several objects into one write.
    void apply(const JSONValue& object, bool stale)
    {
        store->write([&](Handle& h) { engine->apply(object, h, stale); });
    }
};

// List L with a to-do, a comment whose delete is queued and two memberships
// (the user's filed in private folder P); shared folder SF with list K, a
// to-do in it and two folder memberships.
class SyncEngineRemovalTest : public SyncEngineApplyTest {
protected:
    // The ids carry the relations: tL and cL belong to list L, tK to list K. The table below names
    // the same ids, so a row added here needs an entry in `world` to be checked.
    void seed()
    {
        put(RootRecord(qs("root"), 9));
        put(makeUser(kMe));
        put(makeList(qs("L")));
        put(makeTask(qs("tL"), qs("L")));
        put(makeComment(qs("cL"), qs("tL"), qs("L")));
        // The delete is queued while the row of cL is still stored. That way a test can see the
        // row go and the queue entry stay.
        seedPending(EntityType::comment, qs("cL"), PendingKind::delete_);
        seedBase(EntityType::comment, qs("cL"), makeComment(qs("cL"), qs("tL"), qs("L")).json());
        MembershipRecord mine = makeMembership(qs("m-me-L"), kMe, qs("L"));
        // Filing the membership in P lets a test check that removing P clears this field and keeps
        // the membership.
        mine.privateFolderID = qs("P");
        put(mine);
        put(makeMembership(qs("m-bob-L"), kBob, qs("L")));
        put(makePrivateFolder(qs("P"), kMe));
        put(makeSharedFolder(qs("SF")));
        // K is tied to SF by its third argument, and the user has no list membership of it; only
        // the cascade from SF may take it.
        put(makeList(qs("K"), 5, qs("SF")));
        put(makeTask(qs("tK"), qs("K")));
        put(makeFolderMembership(qs("fm-me"), kMe, qs("SF")));
        put(makeFolderMembership(qs("fm-bob"), kBob, qs("SF")));
    }

    // Every row that seed() puts, so the removal test can check what stays as well as what goes.
    const std::vector<std::pair<EntityType, QString>> world = {
        {EntityType::root, qs("root")}, {EntityType::user, kMe}, {EntityType::list, qs("L")},
        {EntityType::task, qs("tL")}, {EntityType::comment, qs("cL")}, {EntityType::listMembership, qs("m-me-L")},
        {EntityType::listMembership, qs("m-bob-L")}, {EntityType::privateFolder, qs("P")},
        {EntityType::sharedFolder, qs("SF")}, {EntityType::list, qs("K")}, {EntityType::task, qs("tK")},
        {EntityType::folderMembership, qs("fm-me")}, {EntityType::folderMembership, qs("fm-bob")},
    };
};

// For each case, the rows listed in `removed` must be gone and all others in `world` still there,
// so a cascade that reaches too far fails just like one that stops short.
TEST_F(SyncEngineRemovalTest, RemovalByTypeTakesWhatHangsFromTheObjectAndNothingElse)
{
    struct Case {
        const char* name;
        JSONValue object;
        std::set<QString> removed; // "<table>/<id>"
        // Clears the stored user_id before applying, so that no membership counts as the user's
        // own.
        bool withoutUser = false;
    };
    // Both ways to lose L, the list itself and the user's own membership of it, must remove the
    // same rows, so they share this set.
    const std::set<QString> listL = {qs("lists/L"), qs("tasks/tL"), qs("comments/cL"), qs("list_memberships/m-me-L"),
                                     qs("list_memberships/m-bob-L")};
    // Removing SF reaches two levels down: list K goes with the folder, and to-do tK goes with K.
    const std::set<QString> folderSF = {qs("shared_folders/SF"), qs("lists/K"), qs("tasks/tK"),
                                        qs("folder_memberships/fm-me"), qs("folder_memberships/fm-bob")};
    // A removal without the gone flag: a complete to-do whose deleted_at is set. It must act just
    // like the gone form in the case before it.
    const JSONValue deletedTask = wire(makeTask(qs("tL"), qs("L"), 6), {{qs("deleted_at"), qs("2026-12-01T10:00:00Z")}});
    const std::vector<Case> cases = {
        {"a gone to-do", gone("task", "tL"), {qs("tasks/tL")}},
        {"a to-do with deleted_at", deletedTask, {qs("tasks/tL")}},
        {"a gone list", gone("list", "L"), listL},
        {"the user's own membership", gone("list_membership", "m-me-L"), listL},
        {"someone else's membership", gone("list_membership", "m-bob-L"), {qs("list_memberships/m-bob-L")}},
        {"the user's membership without a stored user", gone("list_membership", "m-me-L"),
         {qs("list_memberships/m-me-L")}, true},
        {"an unknown membership", gone("list_membership", "m-none"), {}},
        {"a gone shared folder", gone("shared_folder", "SF"), folderSF},
        {"the user's own folder membership", gone("folder_membership", "fm-me"), folderSF},
        {"someone else's folder membership", gone("folder_membership", "fm-bob"), {qs("folder_memberships/fm-bob")}},
        {"a private folder", gone("private_folder", "P"), {qs("private_folders/P")}},
        {"a comment", gone("comment", "cL"), {qs("comments/cL")}},
        {"the root", gone("root", "root"), {}},
        {"a user", gone("user", "u-me"), {}},
    };
    for (const Case& c : cases) {
        // Both passes expect the same set, because a removal doesn't depend on the flag.
        for (const bool stale : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (stale ? " (stale)" : ""));
            // Every pass needs the full world again: the one before may have deleted rows, or the
            // stored user in the withoutUser case.
            startOver();
            seed();
            if (c.withoutUser)
                store->setMeta(qs("user_id"), std::nullopt);
            apply(c.object, stale);
            for (const auto& [type, id] : world) {
                // The table name is part of the key, giving for example "tasks/tL", so ids of
                // different types can't be confused.
                const QString key = type.table() + QLatin1Char('/') + id;
                // A row exists exactly when it has a revision, so for a gone to-do tL the check
                // wants no revision for "tasks/tL" and one for each other key.
                EXPECT_EQ(revision(type, id).has_value(), !c.removed.contains(key)) << key.toStdString();
            }
            // A queued delete inside survives every cascade; the object's own queue entry is never touched.
            const auto queued = store->pending(EntityType::comment, qs("cL"));
            // Stops the test here if the entry is missing, since the next line dereferences it.
            ASSERT_TRUE(queued);
            EXPECT_EQ(queued->kind, PendingKind::delete_);
            EXPECT_TRUE(store->base(EntityType::comment, qs("cL")));
        }
    }
}

// The folder is only a place to file lists: its removal must clear privateFolderID in the user's
// membership and leave both the membership and list L stored.
TEST_F(SyncEngineRemovalTest, ARemovedPrivateFolderUnfilesItsLists)
{
    seed();
    apply(gone("private_folder", "P"), false);
    const auto mine = store->fetch<MembershipRecord>(qs("m-me-L"));
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->privateFolderID, std::nullopt);
    EXPECT_TRUE(revision(EntityType::list, qs("L")));
}

// apply returns early for these objects instead of throwing, so a bad object costs nothing but
// itself.
TEST_F(SyncEngineRemovalTest, AnObjectWithoutAKnownTypeOrATextIdWritesNothing)
{
    seed();
    // Comparing whole snapshots also catches a change to some row other than the one the object
    // names.
    const Store::Snapshot before = store->snapshot();
    // In order: a bare string, an array around a valid object, no type, a type in the wrong case,
    // a table name as type, a numeric type, a numeric id, no id, and a full to-do whose id is
    // null. Most name the stored to-do tL, so reading them too leniently would delete it.
    const JSONValue unreadable[] = {
        JSONValue(qs("task")),
        JSONValue::array({gone("task", "tL")}),
        JSONValue::object({{qs("id"), qs("tL")}, {qs("gone"), true}}),
        JSONValue::object({{qs("type"), qs("Task")}, {qs("id"), qs("tL")}, {qs("gone"), true}}),
        JSONValue::object({{qs("type"), qs("tasks")}, {qs("id"), qs("tL")}, {qs("gone"), true}}),
        JSONValue::object({{qs("type"), 4}, {qs("id"), qs("tL")}, {qs("gone"), true}}),
        JSONValue::object({{qs("type"), qs("task")}, {qs("id"), 7}, {qs("gone"), true}}),
        JSONValue::object({{qs("type"), qs("list")}, {qs("gone"), true}}),
        wire(makeTask(qs("tNew"), qs("L")), {{qs("id"), JSONValue()}}),
    };
    for (const JSONValue& object : unreadable) {
        SCOPED_TRACE(object.description().toStdString());
        apply(object, false);
        apply(object, true);
        EXPECT_EQ(store->snapshot(), before);
    }
}

// The user reaches: list A (accepted), list P (pending), shared folder SF
// (pending folder membership) with list S. Not: list X (only Bob's), list Y
// (no membership, a queued change), shared folder SG with list G (the user
// has a list membership of G but none of SG).
class SyncEngineUpsertTest : public SyncEngineApplyTest {
protected:
    // Lists and folders are stored at revision 5, which tells an untouched or stale-updated row
    // from one that took the incoming 20.
    void seed()
    {
        put(RootRecord(qs("root"), 9));
        for (const char* id : {"A", "P", "X", "Y"})
            put(makeList(qs(id)));
        put(makeMembership(qs("m-me-A"), kMe, qs("A")));
        MembershipRecord pending = makeMembership(qs("m-me-P"), kMe, qs("P"));
        // A pending status must still count as reach for lists and to-dos, but not for comments;
        // the table tests both.
        pending.status = qs("pending");
        put(pending);
        put(makeMembership(qs("m-bob-X"), kBob, qs("X")));
        // This queued update is the only thing that keeps Y when a stale copy arrives; X, equally
        // out of reach but without one, is deleted.
        seedPending(EntityType::list, qs("Y"), PendingKind::update);
        put(makeSharedFolder(qs("SF")));
        FolderMembershipRecord invited = makeFolderMembership(qs("fm-me-SF"), kMe, qs("SF"));
        invited.status = qs("pending");
        put(invited);
        put(makeList(qs("S"), 5, qs("SF")));
        put(makeSharedFolder(qs("SG")));
        put(makeFolderMembership(qs("fm-bob-SG"), kBob, qs("SG")));
        put(makeList(qs("G"), 5, qs("SG")));
        // A membership of G alone must not give reach, because G lies in SG and only a membership
        // of SG counts.
        put(makeMembership(qs("m-me-G"), kMe, qs("G")));
        // Stored beforehand, so that the stale cases for tX, cP and cX show a row being deleted
        // and not merely never added.
        put(makeTask(qs("tX"), qs("X")));
        put(makeComment(qs("cP"), qs("t1"), qs("P")));
        put(makeComment(qs("cX"), qs("t1"), qs("X")));
    }
};

// Applies each object to a fresh world with both flags and compares the revision of that one row.
// Without the flag most objects are simply stored; with it the result depends on ownership and
// reach.
TEST_F(SyncEngineUpsertTest, UpsertByTypeWithAndWithoutTheStaleFlag)
{
    struct Case {
        const char* name;
        JSONValue object;
        // The row's revision afterwards (none: no row), with the flag off and on.
        std::optional<std::int64_t> plain;
        // With the flag, a row already stored keeps its revision, such as 5 for list A, while a
        // newly added one gets -1, such as to-do tA.
        std::optional<std::int64_t> stale;
    };
    // No row at all, which is not the same as -1, the revision of a row that a stale object has
    // added.
    const auto none = std::optional<std::int64_t>();
    // Two traces: list N2 names SF, which the user has a pending membership of, so a stale copy is
    // added at -1. List G names SG, where the user has none, so a stale copy deletes the stored G
    // despite m-me-G. Comments arrive at revision 5, hence the 5 without the flag, and a stale one
    // needs an accepted membership: cA is added, cP goes.
    const std::vector<Case> cases = {
        {"the root", wire(RootRecord(qs("root"), 20)), 9, 9},
        {"a user", wire(makeUser(qs("u-new"), 20)), 20, -1},
        {"a list the user reaches", wire(makeList(qs("A"), 20)), 20, 5},
        {"a new list the user has no membership of", wire(makeList(qs("N"), 20)), 20, none},
        {"a stored list the user cannot reach goes", wire(makeList(qs("X"), 20)), 20, none},
        {"an unreachable list with a queued change stays", wire(makeList(qs("Y"), 20)), 20, 5},
        {"a new list in a folder of the user", wire(makeList(qs("N2"), 20, qs("SF"))), 20, -1},
        {"a list reached only through a list membership, in a folder", wire(makeList(qs("G"), 20, qs("SG"))), 20, none},
        {"someone's membership of a reached list", wire(makeMembership(qs("m-bob-A"), kBob, qs("A"), 20)), 20, -1},
        {"someone's membership of an unreached list", wire(makeMembership(qs("m-bob-Y"), kBob, qs("Y"), 20)), 20, none},
        {"the user's own membership", wire(makeMembership(qs("m-me-N"), kMe, qs("N"), 20)), 20, -1},
        {"someone's membership of a folder list", wire(makeMembership(qs("m-bob-S"), kBob, qs("S"), 20)), 20, -1},
        {"someone's membership of an unreached folder's list", wire(makeMembership(qs("m-bob-G"), kBob, qs("G"), 20)),
         20, none},
        {"a to-do of a reached list", wire(makeTask(qs("tA"), qs("A"), 20)), 20, -1},
        {"a to-do of a list with a pending membership", wire(makeTask(qs("tP"), qs("P"), 20)), 20, -1},
        {"a to-do of a folder list", wire(makeTask(qs("tS"), qs("S"), 20)), 20, -1},
        {"a stored to-do of an unreached list goes", wire(makeTask(qs("tX"), qs("X"), 20)), 20, none},
        {"a to-do of a list not stored", wire(makeTask(qs("tZ"), qs("Z"), 20)), 20, none},
        {"a to-do with deleted_at null is saved", wire(makeTask(qs("tD"), qs("A"), 20), {{qs("deleted_at"), JSONValue()}}),
         20, -1},
        {"the user's private folder", wire(makePrivateFolder(qs("PF"), kMe, 20)), 20, -1},
        {"someone's private folder", wire(makePrivateFolder(qs("PB"), kBob, 20)), none, none},
        {"a shared folder of the user", wire(makeSharedFolder(qs("SF"), 20)), 20, 5},
        {"a new shared folder without a membership", wire(makeSharedFolder(qs("SN"), 20)), 20, none},
        {"someone's membership of the user's folder", wire(makeFolderMembership(qs("fm-bob-SF"), kBob, qs("SF"), 20)),
         20, -1},
        {"someone's membership of another folder", wire(makeFolderMembership(qs("fm-bob-SN"), kBob, qs("SN"), 20)), 20,
         none},
        {"the user's own folder membership", wire(makeFolderMembership(qs("fm-me-SN"), kMe, qs("SN"), 20)), 20, -1},
        {"the user's list preference", wire(makePreference(qs("lp-me"), kMe, qs("A"), 20)), 20, -1},
        {"someone's list preference", wire(makePreference(qs("lp-bob"), kBob, qs("A"), 20)), none, none},
        {"a comment of a list with an accepted membership", wire(makeComment(qs("cA"), qs("t1"), qs("A"))), 5, -1},
        {"a comment of a list with a pending membership goes", wire(makeComment(qs("cP"), qs("t1"), qs("P"))), 5, none},
        {"a comment of an unreached list goes", wire(makeComment(qs("cX"), qs("t1"), qs("X"))), 5, none},
    };
    for (const Case& c : cases) {
        // Each case must hold a known type and a text id, because these optionals are dereferenced
        // without a check.
        const std::optional<EntityType> type = EntityType::fromRawValue(*c.object[qs("type")]->stringValue());
        const QString id = *c.object[qs("id")]->stringValue();
        for (const bool stale : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (stale ? " (stale)" : ""));
            startOver();
            seed();
            apply(c.object, stale);
            // Looks only at the row the object names; side effects on other rows are left to the
            // removal tests.
            EXPECT_EQ(revision(*type, id), stale ? c.stale : c.plain);
        }
    }
}

// The stored to-do has revision 4 and the server sends 20 with a new title. Afterwards the row
// must have the new title and still revision 4.
TEST_F(SyncEngineUpsertTest, TheStaleFlagTakesTheServersContentButKeepsTheRevision)
{
    seed();
    TaskRecord renamed = makeTask(qs("tA"), qs("A"), 4);
    put(renamed);
    renamed.title = qs("from the server");
    renamed.revision = 20;
    apply(wire(renamed), true);
    // Resetting only the revision turns the sent record into the expected one, so the comparison
    // covers every other field too.
    renamed.revision = 4;
    EXPECT_EQ(store->fetch<TaskRecord>(qs("tA")), renamed);
}

// Private folders, preferences and settings are saved only for their owner, so without a stored
// user neither flag may add them.
TEST_F(SyncEngineUpsertTest, WithoutAStoredUserNothingIsTheUsersOwn)
{
    seed();
    store->setMeta(qs("user_id"), std::nullopt);
    for (const bool stale : {false, true}) {
        apply(wire(makePrivateFolder(qs("PF"), kMe, 20)), stale);
        apply(wire(makePreference(qs("lp-me"), kMe, qs("A"), 20)), stale);
        apply(wire(makeSetting(qs("set-me"), kMe, 20)), stale);
    }
    // Tried only with the flag: without it a membership is saved whoever it belongs to, so the
    // missing user would make no difference.
    apply(wire(makeMembership(qs("m-me-N"), kMe, qs("N"), 20)), true);
    EXPECT_FALSE(revision(EntityType::privateFolder, qs("PF")));
    EXPECT_FALSE(revision(EntityType::listPreference, qs("lp-me")));
    EXPECT_FALSE(revision(EntityType::setting, qs("set-me")));
    EXPECT_FALSE(revision(EntityType::listMembership, qs("m-me-N")));
}

// The exception must undo everything in the same write, both the to-do added and the list removed
// before the broken object came.
TEST_F(SyncEngineUpsertTest, AnObjectThatDoesNotDecodeFailsTheWholeWrite)
{
    seed();
    // Type and id stay readable, so the object gets past the early return in apply and fails only
    // when the record is decoded.
    const JSONValue broken = without(wire(makeTask(qs("tB"), qs("A"), 20)), qs("title"));
    EXPECT_THROW(store->write([&](Handle& h) {
        engine->apply(wire(makeTask(qs("tA"), qs("A"), 20)), h, false);
        engine->apply(gone("list", "X"), h, false);
        engine->apply(broken, h, false);
    }), RecordDecodeError);
    // tA absent and X still stored show that the insert and the delete before the error were both
    // rolled back.
    EXPECT_FALSE(revision(EntityType::task, qs("tA")));
    EXPECT_TRUE(revision(EntityType::list, qs("X")));
}

} // namespace
} // namespace tf
