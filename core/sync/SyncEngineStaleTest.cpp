/*
 * Tests how objects named by the server are logged, taken into the store and turned into stale
 * marks, which are revisions set to -1. Most tests photograph the revisions of five tables, call
 * markStale or noteChanges, and compare the tables with that picture plus the rows expected to be
 * marked. Rows outside the expected set are thereby checked as well. The snapshot has to be taken
 * after the test's own rows are stored and before the call.
 */
#include "core/sync/SyncEngine.h"

#include "core/sync/ServerObject.h"
#include "testing/sync/ServerObjectFixture.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using sql::Handle;
using namespace testing;

TEST(ServerObjectTest, LogLinesNameTypeIdLabelRevisionAndDueDate)
{
    struct Case {
        JSONValue object;
        const char* line;
    };
    // The label is the title, else the status, else "gone" if that is true, else empty. A revision
    // that is missing, a text or out of range, such as 1e30, prints as -9, and a type or id that
    // is not text as "?". A title of "%1 %2" must come out unchanged and not be filled in as a
    // placeholder.
    const Case cases[] = {
        {JSONValue::object({{qs("type"), qs("task")}, {qs("id"), qs("t1")}, {qs("title"), qs("Milk")}, {qs("revision"), 7}}),
         "live: task t1 Milk r7 due nil"},
        {JSONValue::object({{qs("type"), qs("task")}, {qs("id"), qs("t1")}, {qs("title"), qs("Milk")}, {qs("revision"), 7},
                            {qs("due_date"), qs("2026-12-24")}, {qs("status"), qs("accepted")}}),
         "live: task t1 Milk r7 due 2026-12-24"},
        {JSONValue::object({{qs("type"), qs("list_membership")}, {qs("id"), qs("m1")}, {qs("status"), qs("pending")},
                            {qs("revision"), 3}, {qs("gone"), true}}),
         "live: list_membership m1 pending r3 due nil"},
        {JSONValue::object({{qs("type"), qs("list")}, {qs("id"), qs("L")}, {qs("gone"), true}}), "live: list L gone r-9 due nil"},
        {JSONValue::object({{qs("type"), qs("list")}, {qs("id"), qs("L")}, {qs("gone"), false}, {qs("revision"), 2}}),
         "live: list L  r2 due nil"},
        {JSONValue::object({{qs("type"), qs("comment")}, {qs("id"), qs("c1")}, {qs("title"), JSONValue()},
                            {qs("revision"), qs("4")}, {qs("due_date"), JSONValue()}}),
         "live: comment c1  r-9 due nil"},
        {JSONValue::object({{qs("type"), 3}, {qs("id"), 9}, {qs("title"), qs("%1 %2")}, {qs("revision"), 1e30}}),
         "live: ? ? %1 %2 r-9 due nil"},
        {JSONValue(qs("task")), "live: ? ?  r-9 due nil"},
        {JSONValue::array({}), "live: ? ?  r-9 due nil"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ServerObject::logLine(c.object).toStdString(), c.line);
}

// The user has list A in shared folder SF and list B outside any folder,
// with memberships of both (and Bob has his own); to-do t1 is stored in A.
class SyncEngineStaleTest : public ServerObjectFixture {
protected:
    void SetUp() override
    {
        engine->addLogger([this](const QString& line) { lines.push_back(line.toStdString()); });
        put(RootRecord(qs("root"), 9));
        put(makeSharedFolder(qs("SF")));
        put(makeFolderMembership(qs("fm-me"), kMe, qs("SF")));
        put(makeFolderMembership(qs("fm-bob"), kBob, qs("SF")));
        put(makeList(qs("A"), 5, qs("SF")));
        put(makeList(qs("B")));
        put(makeList(qs("C")));
        // Each list has a membership for both users, so a mark that strays onto Bob's rows shows
        // up in the comparison.
        for (const char* list : {"A", "B", "C"}) {
            put(makeMembership(qs("m-me-") + qs(list), kMe, qs(list)));
            put(makeMembership(qs("m-bob-") + qs(list), kBob, qs(list)));
        }
        put(makeTask(qs("t1"), qs("A")));
    }

    // Every row the marks may touch, with its revision.
    std::map<std::string, std::int64_t> revisions()
    {
        std::map<std::string, std::int64_t> out;
        for (const char* table : {"roots", "lists", "list_memberships", "shared_folders", "folder_memberships"}) {
            // Keys join table and id, as in "lists/A", so equal ids in two tables stay apart.
            for (const auto& [id, revision] : revisionsOf(*store, qs(table)))
                out[std::string(table) + "/" + id.toStdString()] = revision;
        }
        return out;
    }

    // The rows expected at -1; every other one keeps 5 (the root 9).
    std::map<std::string, std::int64_t> markedOnly(const std::set<std::string>& marked)
    {
        std::map<std::string, std::int64_t> expected = unmarked;
        // A key that is not in the snapshot is added here, so a misspelt name fails the comparison
        // and does not pass unnoticed.
        for (const std::string& key : marked)
            expected[key] = -1;
        return expected;
    }

    std::vector<std::string> lines;
    std::map<std::string, std::int64_t> unmarked;
};

TEST_F(SyncEngineStaleTest, AMovedToDoMarksBothListsTheirFoldersTheUsersMembershipsAndTheRoot)
{
    unmarked = revisions();
    // The stored copy is in A and the object names B, so both lists are touched. A brings in its
    // folder SF and the user's membership of it; B is in no folder.
    TaskRecord moved = makeTask(qs("t1"), qs("B"), 20);
    moved.title = qs("moved");
    engine->markStale({wire(moved)});
    EXPECT_EQ(revisions(), markedOnly({"roots/root", "lists/A", "lists/B", "list_memberships/m-me-A",
                                       "list_memberships/m-me-B", "shared_folders/SF", "folder_memberships/fm-me"}));
    // The object came with revision 20, but the stored to-do must still have its old 5.
    moved.revision = 5;
    EXPECT_EQ(store->fetch<TaskRecord>(qs("t1")), moved) << "content taken, revision kept";
    EXPECT_EQ(lines, std::vector<std::string>{"live: task t1 moved r20 due nil"});
}

TEST_F(SyncEngineStaleTest, PlacesMarkedByType)
{
    struct Case {
        const char* name;
        JSONValue object;
        std::set<std::string> marked;
    };
    const std::set<std::string> rootOnly = {"roots/root"};
    // In the cases that are Bob's memberships, his own row keeps its revision: the marks go to the
    // list or folder and to the user's membership of it. The last two cases cannot be placed, so
    // not even the root is marked.
    const Case cases[] = {
        {"a setting", wire(makeSetting(qs("set1"), kMe, 20)), rootOnly},
        {"a user", wire(makeUser(qs("u-x"), 20)), rootOnly},
        {"a private folder", wire(makePrivateFolder(qs("PF"), kMe, 20)), rootOnly},
        {"a list moved into a folder it was not in yet",
         wire(makeList(qs("B"), 20, qs("SF"))),
         {"roots/root", "lists/B", "list_memberships/m-me-B", "shared_folders/SF", "folder_memberships/fm-me"}},
        {"a list membership", wire(makeMembership(qs("m-bob-C"), kBob, qs("C"), 20)),
         {"roots/root", "lists/C", "list_memberships/m-me-C"}},
        {"a shared folder", wire(makeSharedFolder(qs("SF"), 20)),
         {"roots/root", "shared_folders/SF", "folder_memberships/fm-me"}},
        {"a folder membership", wire(makeFolderMembership(qs("fm-bob"), kBob, qs("SF"), 20)),
         {"roots/root", "shared_folders/SF", "folder_memberships/fm-me"}},
        {"a comment", wire(makeComment(qs("c1"), qs("t1"), qs("C"))), {"roots/root", "lists/C", "list_memberships/m-me-C"}},
        {"a value that is not an object", JSONValue(qs("task")), {}},
        {"an unknown type", JSONValue::object({{qs("type"), qs("lists")}, {qs("id"), qs("C")}}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Applied objects stay in the store, so each case begins anew and runs SetUp by hand,
        // which also stores the rows and adds the logger again.
        startOver();
        lines.clear();
        SetUp();
        unmarked = revisions();
        engine->markStale({c.object});
        EXPECT_EQ(revisions(), markedOnly(c.marked));
        EXPECT_EQ(lines.size(), 1u) << "each object is logged, unreadable ones too";
    }
}

TEST_F(SyncEngineStaleTest, AnObjectWithAQueuedChangeMarksItsPlacesButKeepsTheUsersVersion)
{
    put(makePage(qs("p1"), qs("t1"), qs("B")));
    // With an update queued, the page is not applied, so the user's text is not overwritten before
    // it is sent.
    seedPending(EntityType::page, qs("p1"), PendingKind::update);
    unmarked = revisions();
    PageRecord fromServer = makePage(qs("p1"), qs("t1"), qs("B"), 20);
    fromServer.plainText = qs("the server's text");
    engine->markStale({wire(fromServer)});
    EXPECT_EQ(store->fetch<PageRecord>(qs("p1")), makePage(qs("p1"), qs("t1"), qs("B")));
    // The place is marked even though the object was not taken in; B is in no folder, so no folder
    // rows are among the marks.
    EXPECT_EQ(revisions(), markedOnly({"roots/root", "lists/B", "list_memberships/m-me-B"}));
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(SyncEngineStaleTest, AnEmptyListMarksNothingAndLogsNothing)
{
    unmarked = revisions();
    engine->markStale({});
    EXPECT_EQ(revisions(), unmarked);
    EXPECT_TRUE(lines.empty());
}

TEST_F(SyncEngineStaleTest, AFailureRollsBackEveryMarkAndEveryObjectOfTheCall)
{
    unmarked = revisions();
    // Without its title the to-do cannot be decoded. It stands second, so the setting before it
    // has already been applied when the error comes, and the rollback has something to undo.
    const JSONValue broken = without(wire(makeTask(qs("t2"), qs("B"), 20)), qs("title"));
    EXPECT_THROW(engine->markStale({wire(makeSetting(qs("set1"), kMe, 20)), broken}), RecordDecodeError);
    EXPECT_EQ(revisions(), unmarked);
    EXPECT_FALSE(store->revision(EntityType::setting, qs("set1")));
    // All objects are logged in a loop of their own before the write begins, the broken one
    // included.
    EXPECT_EQ(lines.size(), 2u) << "the lines logged before the write stay";
}

TEST_F(SyncEngineStaleTest, NoteChangesMarksTheRepliesChangesAndOwesAWalk)
{
    unmarked = revisions();
    // Only "changes" is read. The list under "object" is neither marked nor logged, yet a walk is
    // owed all the same.
    engine->noteChanges(JSONValue::object({{qs("object"), wire(makeList(qs("C"), 30))}}));
    EXPECT_EQ(revisions(), unmarked) << "no changes: nothing to mark";
    EXPECT_TRUE(engine->walkOwed());

    engine->noteChanges(JSONValue::object({{qs("changes"), JSONValue::array({wire(makeList(qs("C"), 30))})}}));
    EXPECT_EQ(revisions(), markedOnly({"roots/root", "lists/C", "list_memberships/m-me-C"}));
    EXPECT_EQ(lines, std::vector<std::string>{"live: list C List C r30 due nil"});
    EXPECT_TRUE(engine->walkOwed());
}

TEST_F(SyncEngineStaleTest, NoteChangesWhileOfflineChangesNothing)
{
    unmarked = revisions();
    engine->setOffline(true);
    // The same reply marks list C when online. Offline, the call returns before marking, so there
    // is no log line either.
    engine->noteChanges(JSONValue::object({{qs("changes"), JSONValue::array({wire(makeList(qs("C"), 30))})}}));
    EXPECT_EQ(revisions(), unmarked);
    EXPECT_TRUE(lines.empty());
}

TEST_F(SyncEngineStaleTest, NoteChangesPassesAFailedMarkingOn)
{
    unmarked = revisions();
    const JSONValue broken = without(wire(makeTask(qs("t2"), qs("B"), 20)), qs("title"));
    // The error is not caught on the way: the caller of noteChanges sees it, with the store as it
    // was before.
    EXPECT_THROW(engine->noteChanges(JSONValue::object({{qs("changes"), JSONValue::array({broken})}})),
                 RecordDecodeError);
    EXPECT_EQ(revisions(), unmarked);
}

} // namespace
} // namespace tf
