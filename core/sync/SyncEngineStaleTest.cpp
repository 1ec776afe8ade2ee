#include "core/sync/SyncEngine.h"

#include "core/sync/ServerObject.h"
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

TEST(ServerObjectTest, LogLinesNameTypeIdLabelRevisionAndDueDate)
{
    struct Case {
        JSONValue object;
        const char* line;
    };
    const Case cases[] = {
        {JSONValue::object({{s("type"), s("task")}, {s("id"), s("t1")}, {s("title"), s("Milk")}, {s("revision"), 7}}),
         "live: task t1 Milk r7 due nil"},
        {JSONValue::object({{s("type"), s("task")}, {s("id"), s("t1")}, {s("title"), s("Milk")}, {s("revision"), 7},
                            {s("due_date"), s("2026-12-24")}, {s("status"), s("accepted")}}),
         "live: task t1 Milk r7 due 2026-12-24"},
        {JSONValue::object({{s("type"), s("list_membership")}, {s("id"), s("m1")}, {s("status"), s("pending")},
                            {s("revision"), 3}, {s("gone"), true}}),
         "live: list_membership m1 pending r3 due nil"},
        {JSONValue::object({{s("type"), s("list")}, {s("id"), s("L")}, {s("gone"), true}}), "live: list L gone r-9 due nil"},
        {JSONValue::object({{s("type"), s("list")}, {s("id"), s("L")}, {s("gone"), false}, {s("revision"), 2}}),
         "live: list L  r2 due nil"},
        {JSONValue::object({{s("type"), s("comment")}, {s("id"), s("c1")}, {s("title"), JSONValue()},
                            {s("revision"), s("4")}, {s("due_date"), JSONValue()}}),
         "live: comment c1  r-9 due nil"},
        {JSONValue::object({{s("type"), 3}, {s("id"), 9}, {s("title"), s("%1 %2")}, {s("revision"), 1e30}}),
         "live: ? ? %1 %2 r-9 due nil"},
        {JSONValue(s("task")), "live: ? ?  r-9 due nil"},
        {JSONValue::array({}), "live: ? ?  r-9 due nil"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ServerObject::logLine(c.object).toStdString(), c.line);
}

// The user has list A in shared folder SF and list B outside any folder,
// with memberships of both (and Bob has his own); to-do t1 is stored in A.
class SyncEngineStaleTest : public SyncEngineFixture {
protected:
    void SetUp() override
    {
        engine->setLogger([this](const QString& line) { lines.push_back(line.toStdString()); });
        put(RootRecord(s("root"), 9));
        put(makeSharedFolder(s("SF")));
        put(makeFolderMembership(s("fm-me"), kMe, s("SF")));
        put(makeFolderMembership(s("fm-bob"), kBob, s("SF")));
        put(makeList(s("A"), 5, s("SF")));
        put(makeList(s("B")));
        put(makeList(s("C")));
        for (const char* list : {"A", "B", "C"}) {
            put(makeMembership(s("m-me-") + s(list), kMe, s(list)));
            put(makeMembership(s("m-bob-") + s(list), kBob, s(list)));
        }
        put(makeTask(s("t1"), s("A")));
    }

    // Every row the marks may touch, with its revision.
    std::map<std::string, std::int64_t> revisions()
    {
        std::map<std::string, std::int64_t> out;
        store->read([&](Handle& h) {
            for (const char* table : {"roots", "lists", "list_memberships", "shared_folders", "folder_memberships"}) {
                for (const sql::Row& row : h.query(s("SELECT id, revision FROM ") + s(table)))
                    out[std::string(table) + "/" + row.text(s("id")).toStdString()] = row.integer(s("revision"));
            }
        });
        return out;
    }

    // The rows expected at -1; every other one keeps 5 (the root 9).
    std::map<std::string, std::int64_t> markedOnly(const std::set<std::string>& marked)
    {
        std::map<std::string, std::int64_t> expected = unmarked;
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
    TaskRecord moved = makeTask(s("t1"), s("B"), 20);
    moved.title = s("moved");
    engine->markStale({wire(moved)});
    EXPECT_EQ(revisions(), markedOnly({"roots/root", "lists/A", "lists/B", "list_memberships/m-me-A",
                                       "list_memberships/m-me-B", "shared_folders/SF", "folder_memberships/fm-me"}));
    moved.revision = 5;
    EXPECT_EQ(store->fetch<TaskRecord>(s("t1")), moved) << "content taken, revision kept";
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
    const Case cases[] = {
        {"a setting", wire(makeSetting(s("set1"), kMe, 20)), rootOnly},
        {"a user", wire(makeUser(s("u-x"), 20)), rootOnly},
        {"a private folder", wire(makePrivateFolder(s("PF"), kMe, 20)), rootOnly},
        {"a list moved into a folder it was not in yet",
         wire(makeList(s("B"), 20, s("SF"))),
         {"roots/root", "lists/B", "list_memberships/m-me-B", "shared_folders/SF", "folder_memberships/fm-me"}},
        {"a list membership", wire(makeMembership(s("m-bob-C"), kBob, s("C"), 20)),
         {"roots/root", "lists/C", "list_memberships/m-me-C"}},
        {"a shared folder", wire(makeSharedFolder(s("SF"), 20)),
         {"roots/root", "shared_folders/SF", "folder_memberships/fm-me"}},
        {"a folder membership", wire(makeFolderMembership(s("fm-bob"), kBob, s("SF"), 20)),
         {"roots/root", "shared_folders/SF", "folder_memberships/fm-me"}},
        {"a comment", wire(makeComment(s("c1"), s("t1"), s("C"))), {"roots/root", "lists/C", "list_memberships/m-me-C"}},
        {"a value that is not an object", JSONValue(s("task")), {}},
        {"an unknown type", JSONValue::object({{s("type"), s("lists")}, {s("id"), s("C")}}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store = std::make_shared<Store>(std::nullopt);
        engine = SyncEngine::create(store, server, kMe, clock);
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
    put(makePage(s("p1"), s("t1"), s("B")));
    seedPending(EntityType::page, s("p1"), PendingKind::update);
    unmarked = revisions();
    PageRecord fromServer = makePage(s("p1"), s("t1"), s("B"), 20);
    fromServer.plainText = s("the server's text");
    engine->markStale({wire(fromServer)});
    EXPECT_EQ(store->fetch<PageRecord>(s("p1")), makePage(s("p1"), s("t1"), s("B")));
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
    const JSONValue broken = without(wire(makeTask(s("t2"), s("B"), 20)), s("title"));
    EXPECT_THROW(engine->markStale({wire(makeSetting(s("set1"), kMe, 20)), broken}), RecordDecodeError);
    EXPECT_EQ(revisions(), unmarked);
    EXPECT_FALSE(store->revision(EntityType::setting, s("set1")));
    EXPECT_EQ(lines.size(), 2u) << "the lines logged before the write stay";
}

TEST_F(SyncEngineStaleTest, NoteChangesMarksTheRepliesChangesAndOwesAWalk)
{
    unmarked = revisions();
    engine->noteChanges(JSONValue::object({{s("object"), wire(makeList(s("C"), 30))}}));
    EXPECT_EQ(revisions(), unmarked) << "no changes: nothing to mark";
    EXPECT_TRUE(engine->walkOwed());

    engine->noteChanges(JSONValue::object({{s("changes"), JSONValue::array({wire(makeList(s("C"), 30))})}}));
    EXPECT_EQ(revisions(), markedOnly({"roots/root", "lists/C", "list_memberships/m-me-C"}));
    EXPECT_EQ(lines, std::vector<std::string>{"live: list C List C r30 due nil"});
    EXPECT_TRUE(engine->walkOwed());
}

TEST_F(SyncEngineStaleTest, NoteChangesWhileOfflineChangesNothing)
{
    unmarked = revisions();
    engine->setOffline(true);
    engine->noteChanges(JSONValue::object({{s("changes"), JSONValue::array({wire(makeList(s("C"), 30))})}}));
    EXPECT_EQ(revisions(), unmarked);
    EXPECT_TRUE(lines.empty());
}

TEST_F(SyncEngineStaleTest, NoteChangesPassesAFailedMarkingOn)
{
    unmarked = revisions();
    const JSONValue broken = without(wire(makeTask(s("t2"), s("B"), 20)), s("title"));
    EXPECT_THROW(engine->noteChanges(JSONValue::object({{s("changes"), JSONValue::array({broken})}})),
                 RecordDecodeError);
    EXPECT_EQ(revisions(), unmarked);
}

} // namespace
} // namespace tf
