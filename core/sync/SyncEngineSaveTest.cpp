/*
 * Checks what saving a server object leaves in the store, first at the two Store saves and then
 * through applyChildObject. The first test runs a table of local revisions through both saves,
 * with the revision held and not held. The child tests start from one list the user can reach and
 * one the user has left, apply single objects and read back the revision, where no value means no
 * row.
 */
#include "core/sync/SyncEngine.h"

#include "testing/sync/ServerObjectFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace tf {
namespace {

using sql::Handle;
using namespace testing;

class SyncEngineSaveTest : public ServerObjectFixture {
protected:
    void applyChild(const JSONValue& object, bool holdRevision)
    {
        store->write([&](Handle& h) { engine->applyChildObject(object, h, holdRevision, kMe); });
    }
};

// One record kind through its save: the row's revision and whether it
// holds the server's text afterwards.
struct Saver {
    const char* name;
    std::function<void(std::optional<std::int64_t> local, Store&)> seed;
    std::function<void(bool flag, Handle&)> save;
    // No value means the row is absent, which never equals an expected pair, so a save that stores
    // nothing fails the check.
    std::function<std::optional<std::pair<std::int64_t, bool>>(Store&)> read;
};

// The server's copy has revision 8 in both savers. Without the flag it replaces the row whatever
// the local revision is. With the flag its content is taken only when 8 is above the local
// revision, and that revision stays: 3 stays 3 with the server's text, while 8 and 12 keep their
// own text too. A row added under the flag starts at -1, not 8.
TEST_F(SyncEngineSaveTest, KeepingTheRevisionTakesNewerContentOnlyAndNeverMovesTheRevisionForward)
{
    const TaskRecord serverTask = [] {
        TaskRecord t = makeTask(qs("t1"), qs("L"), 8);
        t.title = qs("server");
        return t;
    }();
    const CommentRecord serverComment = [] {
        CommentRecord c = makeComment(qs("c1"), qs("t1"), qs("L"));
        c.revision = 8;
        c.text = qs("server");
        return c;
    }();
    const Saver savers[] = {
        {"saveServerObject",
         [](std::optional<std::int64_t> local, Store& store) {
             if (local)
                 store.write([&](Handle& h) { RowCoding::insert(h, makeTask(qs("t1"), qs("L"), *local)); });
         },
         [&](bool flag, Handle& h) { Store::saveServerObject<TaskRecord>(wire(serverTask), qs("t1"), flag, h); },
         [](Store& store) -> std::optional<std::pair<std::int64_t, bool>> {
             const auto row = store.fetch<TaskRecord>(qs("t1"));
             return row ? std::optional(std::pair(row->revision, row->title == qs("server"))) : std::nullopt;
         }},
        {"saveChild",
         [](std::optional<std::int64_t> local, Store& store) {
             if (!local)
                 return;
             CommentRecord c = makeComment(qs("c1"), qs("t1"), qs("L"));
             c.revision = *local;
             store.write([&](Handle& h) { RowCoding::insert(h, c); });
         },
         [&](bool flag, Handle& h) { Store::saveChild<CommentRecord>(wire(serverComment), flag, h); },
         [](Store& store) -> std::optional<std::pair<std::int64_t, bool>> {
             const auto row = store.fetch<CommentRecord>(qs("c1"));
             return row ? std::optional(std::pair(row->revision, row->text == qs("server"))) : std::nullopt;
         }},
    };
    struct Case {
        const char* name;
        std::optional<std::int64_t> local;
        std::pair<std::int64_t, bool> plain; // revision, server content
        std::pair<std::int64_t, bool> kept;
    };
    const Case cases[] = {
        {"no local row", std::nullopt, {8, true}, {-1, true}},
        {"an older row", 3, {8, true}, {3, true}},
        {"an equal row", 8, {8, true}, {8, false}},
        {"a newer row: without the flag a lower server revision still wins", 12, {8, true}, {12, false}},
        {"a stale row", -1, {8, true}, {-1, true}},
        {"a row at revision zero", 0, {8, true}, {0, true}},
    };
    for (const Saver& saver : savers) {
        for (const Case& c : cases) {
            for (const bool flag : {false, true}) {
                SCOPED_TRACE(std::string(saver.name) + ", " + c.name + (flag ? ", flag on" : ", flag off"));
                // Two savers, six cases and two flags give 24 rounds, and each needs a store
                // without the row of the round before.
                startOver();
                saver.seed(c.local, *store);
                store->write([&](Handle& h) { saver.save(flag, h); });
                EXPECT_EQ(saver.read(*store), flag ? c.kept : c.plain);
            }
        }
    }
}

// List A is the user's (accepted); list L is one the user has left.
class SyncEngineChildTest : public SyncEngineSaveTest {
protected:
    void SetUp() override
    {
        put(makeList(qs("A")));
        put(makeMembership(qs("m-me-A"), kMe, qs("A")));
        put(makeList(qs("L")));
        put(makeMembership(qs("m-bob-L"), kBob, qs("L")));
        put(makeNote(qs("n-left"), qs("L")));
    }
};

// The owner is checked before the list and with either flag. A missing user_id and the number 42
// both count as someone else's, so the object is dropped unless its owner is given as the user's
// own text id.
TEST_F(SyncEngineChildTest, AnotherPersonsUserLevelRecordIsNeverStored)
{
    const JSONValue others[] = {
        wire(makeReminder(qs("r-bob"), kBob, 20)),
        wire(makeSetting(qs("s-bob"), kBob, 20)),
        without(wire(makeSetting(qs("s-nobody"), kMe, 20)), qs("user_id")),
        wire(makeReminder(qs("r-number"), kMe, 20), {{qs("user_id"), 42}}),
    };
    for (const JSONValue& object : others) {
        for (const bool hold : {false, true}) {
            SCOPED_TRACE(object.description().toStdString());
            applyChild(object, hold);
            const auto type = EntityType::fromRawValue(*object[qs("type")]->stringValue());
            EXPECT_FALSE(revision(*type, *object[qs("id")]->stringValue()));
        }
    }
    // The user's own reminder passes the same check. No row was there and the revision is held, so
    // it is stored at -1 instead of 20.
    applyChild(wire(makeReminder(qs("r-me"), kMe, 20)), true);
    EXPECT_EQ(revision(EntityType::reminder, qs("r-me")), -1);
}

TEST_F(SyncEngineChildTest, HoldingTheRevisionAChildOfAnUnreachableListIsDeletedInstead)
{
    struct Case {
        const char* name;
        JSONValue object;
        bool hold;
        std::optional<std::int64_t> after;
    };
    // Each object carries revision 20 and the id of the stored note. With the flag, the first
    // three cases lose the row, while the note moved to the user's list keeps its revision 5.
    // Without it, the note takes 20 even in the list the user left.
    const Case cases[] = {
        {"a list the user left", wire(makeNote(qs("n-left"), qs("L"), 20)), true, std::nullopt},
        {"no list id", without(wire(makeNote(qs("n-left"), qs("L"), 20)), qs("list_id")), true, std::nullopt},
        {"a list not stored", wire(makeNote(qs("n-left"), qs("Z"), 20)), true, std::nullopt},
        {"without the flag, no access check", wire(makeNote(qs("n-left"), qs("L"), 20)), false, 20},
        {"the user's list", wire(makeNote(qs("n-left"), qs("A"), 20)), true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        // gtest runs SetUp once per test, so each round has to add the lists and the note again
        // after startOver.
        SetUp();
        applyChild(c.object, c.hold);
        EXPECT_EQ(revision(EntityType::note, qs("n-left")), c.after);
    }
}

// The flag is off here, so the list check cannot be what stops these objects: their kinds are
// simply not among those passed to saveChild.
TEST_F(SyncEngineChildTest, OnlyChildKindsAreSavedHere)
{
    applyChild(wire(makeTask(qs("tA"), qs("A"), 20)), false);
    applyChild(wire(makeList(qs("N"), 20)), false);
    applyChild(wire(makePrivateFolder(qs("PF"), kMe, 20)), false);
    EXPECT_FALSE(revision(EntityType::task, qs("tA")));
    EXPECT_FALSE(revision(EntityType::list, qs("N")));
    EXPECT_FALSE(revision(EntityType::privateFolder, qs("PF")));
}

TEST_F(SyncEngineChildTest, ASavedPageRunsTheDuplicatePageMergerInsideTheSameWrite)
{
    std::vector<std::int64_t> pagesSeen;
    engine->setDuplicatePageMerger([&](Handle& h) {
        pagesSeen.push_back(rowsOf(h, qs("pages")));
    });
    // This page goes straight into the store and does not run the merger. The save of p-new then
    // lets the merger count both pages, 2.
    put(makePage(qs("p-old"), qs("tA"), qs("A")));
    applyChild(wire(makePage(qs("p-new"), qs("tA"), qs("A"), 20)), false);
    EXPECT_EQ(pagesSeen, std::vector<std::int64_t>{2});
    applyChild(wire(makeNote(qs("n-A"), qs("A"), 20)), false);
    applyChild(wire(makePage(qs("p-left"), qs("tL"), qs("L"), 20)), true); // deleted, not saved
    EXPECT_EQ(pagesSeen, std::vector<std::int64_t>{2});

    // Without one the merge of duplicates runs: pages the server knows stay side by side.
    engine->setDuplicatePageMerger({});
    applyChild(wire(makePage(qs("p-third"), qs("tA"), qs("A"), 20)), false);
    EXPECT_EQ(rows("pages"), 3);
}

} // namespace
} // namespace tf
