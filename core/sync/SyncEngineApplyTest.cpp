#include "core/sync/SyncEngine.h"

#include "core/sync/ServerObjectFixture.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using sql::Handle;
using namespace testing;

const QString kBob = QStringLiteral("u-bob");

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

class SyncEngineApplyTest : public SyncEngineFixture {
protected:
    // A fresh store and engine, for one case of a table.
    void startOver()
    {
        store = std::make_shared<Store>(std::nullopt);
        engine = SyncEngine::create(store, server, kMe, clock);
    }

    void apply(const JSONValue& object, bool stale)
    {
        store->write([&](Handle& h) { engine->apply(object, h, stale); });
    }

    std::optional<std::int64_t> revision(EntityType type, const QString& id) { return store->revision(type, id); }
};

// List L with a to-do, a comment whose delete is queued and two memberships
// (the user's filed in private folder P); shared folder SF with list K, a
// to-do in it and two folder memberships.
class SyncEngineRemovalTest : public SyncEngineApplyTest {
protected:
    void seed()
    {
        put(RootRecord(s("root"), 9));
        put(makeUser(kMe));
        put(makeList(s("L")));
        put(makeTask(s("tL"), s("L")));
        put(makeComment(s("cL"), s("tL"), s("L")));
        seedPending(EntityType::comment, s("cL"), PendingKind::delete_);
        seedBase(EntityType::comment, s("cL"), makeComment(s("cL"), s("tL"), s("L")).json());
        MembershipRecord mine = makeMembership(s("m-me-L"), kMe, s("L"));
        mine.privateFolderID = s("P");
        put(mine);
        put(makeMembership(s("m-bob-L"), kBob, s("L")));
        put(makePrivateFolder(s("P"), kMe));
        put(makeSharedFolder(s("SF")));
        put(makeList(s("K"), 5, s("SF")));
        put(makeTask(s("tK"), s("K")));
        put(makeFolderMembership(s("fm-me"), kMe, s("SF")));
        put(makeFolderMembership(s("fm-bob"), kBob, s("SF")));
    }

    const std::vector<std::pair<EntityType, QString>> world = {
        {EntityType::root, s("root")}, {EntityType::user, kMe}, {EntityType::list, s("L")},
        {EntityType::task, s("tL")}, {EntityType::comment, s("cL")}, {EntityType::listMembership, s("m-me-L")},
        {EntityType::listMembership, s("m-bob-L")}, {EntityType::privateFolder, s("P")},
        {EntityType::sharedFolder, s("SF")}, {EntityType::list, s("K")}, {EntityType::task, s("tK")},
        {EntityType::folderMembership, s("fm-me")}, {EntityType::folderMembership, s("fm-bob")},
    };
};

TEST_F(SyncEngineRemovalTest, RemovalByTypeTakesWhatHangsFromTheObjectAndNothingElse)
{
    struct Case {
        const char* name;
        JSONValue object;
        std::set<QString> removed; // "<table>/<id>"
        bool withoutUser = false;
    };
    const std::set<QString> listL = {s("lists/L"), s("tasks/tL"), s("comments/cL"), s("list_memberships/m-me-L"),
                                     s("list_memberships/m-bob-L")};
    const std::set<QString> folderSF = {s("shared_folders/SF"), s("lists/K"), s("tasks/tK"),
                                        s("folder_memberships/fm-me"), s("folder_memberships/fm-bob")};
    const JSONValue deletedTask = wire(makeTask(s("tL"), s("L"), 6), {{s("deleted_at"), s("2026-12-01T10:00:00Z")}});
    const std::vector<Case> cases = {
        {"a gone to-do", gone("task", "tL"), {s("tasks/tL")}},
        {"a to-do with deleted_at", deletedTask, {s("tasks/tL")}},
        {"a gone list", gone("list", "L"), listL},
        {"the user's own membership", gone("list_membership", "m-me-L"), listL},
        {"someone else's membership", gone("list_membership", "m-bob-L"), {s("list_memberships/m-bob-L")}},
        {"the user's membership without a stored user", gone("list_membership", "m-me-L"),
         {s("list_memberships/m-me-L")}, true},
        {"an unknown membership", gone("list_membership", "m-none"), {}},
        {"a gone shared folder", gone("shared_folder", "SF"), folderSF},
        {"the user's own folder membership", gone("folder_membership", "fm-me"), folderSF},
        {"someone else's folder membership", gone("folder_membership", "fm-bob"), {s("folder_memberships/fm-bob")}},
        {"a private folder", gone("private_folder", "P"), {s("private_folders/P")}},
        {"a comment", gone("comment", "cL"), {s("comments/cL")}},
        {"the root", gone("root", "root"), {}},
        {"a user", gone("user", "u-me"), {}},
    };
    for (const Case& c : cases) {
        for (const bool stale : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (stale ? " (stale)" : ""));
            startOver();
            seed();
            if (c.withoutUser)
                store->setMeta(s("user_id"), std::nullopt);
            apply(c.object, stale);
            for (const auto& [type, id] : world) {
                const QString key = type.table() + QLatin1Char('/') + id;
                EXPECT_EQ(revision(type, id).has_value(), !c.removed.contains(key)) << key.toStdString();
            }
            // A queued delete inside survives every cascade; the object's own queue entry is never touched.
            const auto queued = store->pending(EntityType::comment, s("cL"));
            ASSERT_TRUE(queued);
            EXPECT_EQ(queued->kind, PendingKind::delete_);
            EXPECT_TRUE(store->base(EntityType::comment, s("cL")));
        }
    }
}

TEST_F(SyncEngineRemovalTest, ARemovedPrivateFolderUnfilesItsLists)
{
    seed();
    apply(gone("private_folder", "P"), false);
    const auto mine = store->fetch<MembershipRecord>(s("m-me-L"));
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->privateFolderID, std::nullopt);
    EXPECT_TRUE(revision(EntityType::list, s("L")));
}

TEST_F(SyncEngineRemovalTest, AnObjectWithoutAKnownTypeOrATextIdWritesNothing)
{
    seed();
    const Store::Snapshot before = store->snapshot();
    const JSONValue unreadable[] = {
        JSONValue(s("task")),
        JSONValue::array({gone("task", "tL")}),
        JSONValue::object({{s("id"), s("tL")}, {s("gone"), true}}),
        JSONValue::object({{s("type"), s("Task")}, {s("id"), s("tL")}, {s("gone"), true}}),
        JSONValue::object({{s("type"), s("tasks")}, {s("id"), s("tL")}, {s("gone"), true}}),
        JSONValue::object({{s("type"), 4}, {s("id"), s("tL")}, {s("gone"), true}}),
        JSONValue::object({{s("type"), s("task")}, {s("id"), 7}, {s("gone"), true}}),
        JSONValue::object({{s("type"), s("list")}, {s("gone"), true}}),
        wire(makeTask(s("tNew"), s("L")), {{s("id"), JSONValue()}}),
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
    void seed()
    {
        put(RootRecord(s("root"), 9));
        for (const char* id : {"A", "P", "X", "Y"})
            put(makeList(s(id)));
        put(makeMembership(s("m-me-A"), kMe, s("A")));
        MembershipRecord pending = makeMembership(s("m-me-P"), kMe, s("P"));
        pending.status = s("pending");
        put(pending);
        put(makeMembership(s("m-bob-X"), kBob, s("X")));
        seedPending(EntityType::list, s("Y"), PendingKind::update);
        put(makeSharedFolder(s("SF")));
        FolderMembershipRecord invited = makeFolderMembership(s("fm-me-SF"), kMe, s("SF"));
        invited.status = s("pending");
        put(invited);
        put(makeList(s("S"), 5, s("SF")));
        put(makeSharedFolder(s("SG")));
        put(makeFolderMembership(s("fm-bob-SG"), kBob, s("SG")));
        put(makeList(s("G"), 5, s("SG")));
        put(makeMembership(s("m-me-G"), kMe, s("G")));
        put(makeTask(s("tX"), s("X")));
        put(makeComment(s("cP"), s("t1"), s("P")));
        put(makeComment(s("cX"), s("t1"), s("X")));
    }
};

TEST_F(SyncEngineUpsertTest, UpsertByTypeWithAndWithoutTheStaleFlag)
{
    struct Case {
        const char* name;
        JSONValue object;
        // The row's revision afterwards (none: no row), with the flag off and on.
        std::optional<std::int64_t> plain;
        std::optional<std::int64_t> stale;
    };
    const auto none = std::optional<std::int64_t>();
    const std::vector<Case> cases = {
        {"the root", wire(RootRecord(s("root"), 20)), 9, 9},
        {"a user", wire(makeUser(s("u-new"), 20)), 20, -1},
        {"a list the user reaches", wire(makeList(s("A"), 20)), 20, 5},
        {"a new list the user has no membership of", wire(makeList(s("N"), 20)), 20, none},
        {"a stored list the user cannot reach goes", wire(makeList(s("X"), 20)), 20, none},
        {"an unreachable list with a queued change stays", wire(makeList(s("Y"), 20)), 20, 5},
        {"a new list in a folder of the user", wire(makeList(s("N2"), 20, s("SF"))), 20, -1},
        {"a list reached only through a list membership, in a folder", wire(makeList(s("G"), 20, s("SG"))), 20, none},
        {"someone's membership of a reached list", wire(makeMembership(s("m-bob-A"), kBob, s("A"), 20)), 20, -1},
        {"someone's membership of an unreached list", wire(makeMembership(s("m-bob-Y"), kBob, s("Y"), 20)), 20, none},
        {"the user's own membership", wire(makeMembership(s("m-me-N"), kMe, s("N"), 20)), 20, -1},
        {"someone's membership of a folder list", wire(makeMembership(s("m-bob-S"), kBob, s("S"), 20)), 20, -1},
        {"someone's membership of an unreached folder's list", wire(makeMembership(s("m-bob-G"), kBob, s("G"), 20)),
         20, none},
        {"a to-do of a reached list", wire(makeTask(s("tA"), s("A"), 20)), 20, -1},
        {"a to-do of a list with a pending membership", wire(makeTask(s("tP"), s("P"), 20)), 20, -1},
        {"a to-do of a folder list", wire(makeTask(s("tS"), s("S"), 20)), 20, -1},
        {"a stored to-do of an unreached list goes", wire(makeTask(s("tX"), s("X"), 20)), 20, none},
        {"a to-do of a list not stored", wire(makeTask(s("tZ"), s("Z"), 20)), 20, none},
        {"a to-do with deleted_at null is saved", wire(makeTask(s("tD"), s("A"), 20), {{s("deleted_at"), JSONValue()}}),
         20, -1},
        {"the user's private folder", wire(makePrivateFolder(s("PF"), kMe, 20)), 20, -1},
        {"someone's private folder", wire(makePrivateFolder(s("PB"), kBob, 20)), none, none},
        {"a shared folder of the user", wire(makeSharedFolder(s("SF"), 20)), 20, 5},
        {"a new shared folder without a membership", wire(makeSharedFolder(s("SN"), 20)), 20, none},
        {"someone's membership of the user's folder", wire(makeFolderMembership(s("fm-bob-SF"), kBob, s("SF"), 20)),
         20, -1},
        {"someone's membership of another folder", wire(makeFolderMembership(s("fm-bob-SN"), kBob, s("SN"), 20)), 20,
         none},
        {"the user's own folder membership", wire(makeFolderMembership(s("fm-me-SN"), kMe, s("SN"), 20)), 20, -1},
        {"the user's list preference", wire(makePreference(s("lp-me"), kMe, s("A"), 20)), 20, -1},
        {"someone's list preference", wire(makePreference(s("lp-bob"), kBob, s("A"), 20)), none, none},
        {"a comment of a list with an accepted membership", wire(makeComment(s("cA"), s("t1"), s("A"))), 5, -1},
        {"a comment of a list with a pending membership goes", wire(makeComment(s("cP"), s("t1"), s("P"))), 5, none},
        {"a comment of an unreached list goes", wire(makeComment(s("cX"), s("t1"), s("X"))), 5, none},
    };
    for (const Case& c : cases) {
        const std::optional<EntityType> type = EntityType::fromRawValue(*c.object[s("type")]->stringValue());
        const QString id = *c.object[s("id")]->stringValue();
        for (const bool stale : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (stale ? " (stale)" : ""));
            startOver();
            seed();
            apply(c.object, stale);
            EXPECT_EQ(revision(*type, id), stale ? c.stale : c.plain);
        }
    }
}

TEST_F(SyncEngineUpsertTest, TheStaleFlagTakesTheServersContentButKeepsTheRevision)
{
    seed();
    TaskRecord renamed = makeTask(s("tA"), s("A"), 4);
    put(renamed);
    renamed.title = s("from the server");
    renamed.revision = 20;
    apply(wire(renamed), true);
    renamed.revision = 4;
    EXPECT_EQ(store->fetch<TaskRecord>(s("tA")), renamed);
}

TEST_F(SyncEngineUpsertTest, WithoutAStoredUserNothingIsTheUsersOwn)
{
    seed();
    store->setMeta(s("user_id"), std::nullopt);
    for (const bool stale : {false, true}) {
        apply(wire(makePrivateFolder(s("PF"), kMe, 20)), stale);
        apply(wire(makePreference(s("lp-me"), kMe, s("A"), 20)), stale);
        apply(wire(makeSetting(s("set-me"), kMe, 20)), stale);
    }
    apply(wire(makeMembership(s("m-me-N"), kMe, s("N"), 20)), true);
    EXPECT_FALSE(revision(EntityType::privateFolder, s("PF")));
    EXPECT_FALSE(revision(EntityType::listPreference, s("lp-me")));
    EXPECT_FALSE(revision(EntityType::setting, s("set-me")));
    EXPECT_FALSE(revision(EntityType::listMembership, s("m-me-N")));
}

TEST_F(SyncEngineUpsertTest, AnObjectThatDoesNotDecodeFailsTheWholeWrite)
{
    seed();
    const JSONValue broken = without(wire(makeTask(s("tB"), s("A"), 20)), s("title"));
    EXPECT_THROW(store->write([&](Handle& h) {
        engine->apply(wire(makeTask(s("tA"), s("A"), 20)), h, false);
        engine->apply(gone("list", "X"), h, false);
        engine->apply(broken, h, false);
    }), RecordDecodeError);
    EXPECT_FALSE(revision(EntityType::task, s("tA")));
    EXPECT_TRUE(revision(EntityType::list, s("X")));
}

} // namespace
} // namespace tf
