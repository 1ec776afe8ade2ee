#include "core/sync/SyncEngine.h"

#include "core/sync/ServerObjectFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace tf {
namespace {

using sql::Handle;
using namespace testing;

const QString kBob = QStringLiteral("u-bob");

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

class SyncEngineSaveTest : public SyncEngineFixture {
protected:
    void startOver()
    {
        store = std::make_shared<Store>(std::nullopt);
        engine = SyncEngine::create(store, server, kMe, clock);
    }

    void applyChild(const JSONValue& object, bool holdRevision)
    {
        store->write([&](Handle& h) { engine->applyChildObject(object, h, holdRevision, kMe); });
    }

    std::optional<std::int64_t> revision(EntityType type, const QString& id) { return store->revision(type, id); }
};

// One record kind through its save: the row's revision and whether it
// holds the server's text afterwards.
struct Saver {
    const char* name;
    std::function<void(std::optional<std::int64_t> local, Store&)> seed;
    std::function<void(bool flag, Handle&)> save;
    std::function<std::optional<std::pair<std::int64_t, bool>>(Store&)> read;
};

TEST_F(SyncEngineSaveTest, KeepingTheRevisionTakesNewerContentOnlyAndNeverMovesTheRevisionForward)
{
    const TaskRecord serverTask = [] {
        TaskRecord t = makeTask(s("t1"), s("L"), 8);
        t.title = s("server");
        return t;
    }();
    const CommentRecord serverComment = [] {
        CommentRecord c = makeComment(s("c1"), s("t1"), s("L"));
        c.revision = 8;
        c.text = s("server");
        return c;
    }();
    const Saver savers[] = {
        {"saveServerObject",
         [](std::optional<std::int64_t> local, Store& store) {
             if (local)
                 store.write([&](Handle& h) { RowCoding::insert(h, makeTask(s("t1"), s("L"), *local)); });
         },
         [&](bool flag, Handle& h) { SyncEngine::saveServerObject<TaskRecord>(wire(serverTask), s("t1"), flag, h); },
         [](Store& store) -> std::optional<std::pair<std::int64_t, bool>> {
             const auto row = store.fetch<TaskRecord>(s("t1"));
             return row ? std::optional(std::pair(row->revision, row->title == s("server"))) : std::nullopt;
         }},
        {"saveChild",
         [](std::optional<std::int64_t> local, Store& store) {
             if (!local)
                 return;
             CommentRecord c = makeComment(s("c1"), s("t1"), s("L"));
             c.revision = *local;
             store.write([&](Handle& h) { RowCoding::insert(h, c); });
         },
         [&](bool flag, Handle& h) { SyncEngine::saveChild<CommentRecord>(wire(serverComment), flag, h); },
         [](Store& store) -> std::optional<std::pair<std::int64_t, bool>> {
             const auto row = store.fetch<CommentRecord>(s("c1"));
             return row ? std::optional(std::pair(row->revision, row->text == s("server"))) : std::nullopt;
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
                startOver();
                saver.seed(c.local, *store);
                store->write([&](Handle& h) { saver.save(flag, h); });
                EXPECT_EQ(saver.read(*store), flag ? c.kept : c.plain);
            }
        }
    }
}

TEST_F(SyncEngineSaveTest, MembershipReadsCountAnyStatusAndAFolderOnlyWhenTheListHasOne)
{
    put(makeList(s("plain")));
    put(makeList(s("filed"), 5, s("SF")));
    MembershipRecord pending = makeMembership(s("m1"), kMe, s("plain"));
    pending.status = s("pending");
    put(pending);
    FolderMembershipRecord invited = makeFolderMembership(s("fm1"), kMe, s("SF"));
    invited.status = s("pending");
    put(invited);
    store->read([&](Handle& h) {
        EXPECT_TRUE(SyncEngine::isListMember(s("plain"), kMe, h));
        EXPECT_FALSE(SyncEngine::isListMember(s("plain"), kBob, h));
        EXPECT_FALSE(SyncEngine::isListMember(s("filed"), kMe, h));
        EXPECT_TRUE(SyncEngine::isFolderMember(s("SF"), kMe, h));
        EXPECT_FALSE(SyncEngine::isFolderMember(s("SF"), kBob, h));
        EXPECT_FALSE(SyncEngine::isFolderMember(s("SG"), kMe, h));
        EXPECT_EQ(SyncEngine::sharedFolderID(s("filed"), h), s("SF"));
        EXPECT_EQ(SyncEngine::sharedFolderID(s("plain"), h), std::nullopt);
        EXPECT_EQ(SyncEngine::sharedFolderID(s("missing"), h), std::nullopt);
    });
}

// List A is the user's (accepted); list L is one the user has left.
class SyncEngineChildTest : public SyncEngineSaveTest {
protected:
    void SetUp() override
    {
        put(makeList(s("A")));
        put(makeMembership(s("m-me-A"), kMe, s("A")));
        put(makeList(s("L")));
        put(makeMembership(s("m-bob-L"), kBob, s("L")));
        put(makeNote(s("n-left"), s("L")));
    }
};

TEST_F(SyncEngineChildTest, AnotherPersonsUserLevelRecordIsNeverStored)
{
    const JSONValue others[] = {
        wire(makeReminder(s("r-bob"), kBob, 20)),
        wire(makeSetting(s("s-bob"), kBob, 20)),
        without(wire(makeSetting(s("s-nobody"), kMe, 20)), s("user_id")),
        wire(makeReminder(s("r-number"), kMe, 20), {{s("user_id"), 42}}),
    };
    for (const JSONValue& object : others) {
        for (const bool hold : {false, true}) {
            SCOPED_TRACE(object.description().toStdString());
            applyChild(object, hold);
            const auto type = EntityType::fromRawValue(*object[s("type")]->stringValue());
            EXPECT_FALSE(revision(*type, *object[s("id")]->stringValue()));
        }
    }
    applyChild(wire(makeReminder(s("r-me"), kMe, 20)), true);
    EXPECT_EQ(revision(EntityType::reminder, s("r-me")), -1);
}

TEST_F(SyncEngineChildTest, HoldingTheRevisionAChildOfAnUnreachableListIsDeletedInstead)
{
    struct Case {
        const char* name;
        JSONValue object;
        bool hold;
        std::optional<std::int64_t> after;
    };
    const Case cases[] = {
        {"a list the user left", wire(makeNote(s("n-left"), s("L"), 20)), true, std::nullopt},
        {"no list id", without(wire(makeNote(s("n-left"), s("L"), 20)), s("list_id")), true, std::nullopt},
        {"a list not stored", wire(makeNote(s("n-left"), s("Z"), 20)), true, std::nullopt},
        {"without the flag, no access check", wire(makeNote(s("n-left"), s("L"), 20)), false, 20},
        {"the user's list", wire(makeNote(s("n-left"), s("A"), 20)), true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        SetUp();
        applyChild(c.object, c.hold);
        EXPECT_EQ(revision(EntityType::note, s("n-left")), c.after);
    }
}

TEST_F(SyncEngineChildTest, OnlyChildKindsAreSavedHere)
{
    applyChild(wire(makeTask(s("tA"), s("A"), 20)), false);
    applyChild(wire(makeList(s("N"), 20)), false);
    applyChild(wire(makePrivateFolder(s("PF"), kMe, 20)), false);
    EXPECT_FALSE(revision(EntityType::task, s("tA")));
    EXPECT_FALSE(revision(EntityType::list, s("N")));
    EXPECT_FALSE(revision(EntityType::privateFolder, s("PF")));
}

TEST_F(SyncEngineChildTest, ASavedPageRunsTheDuplicatePageMergerInsideTheSameWrite)
{
    std::vector<std::int64_t> pagesSeen;
    engine->setDuplicatePageMerger([&](Handle& h) {
        pagesSeen.push_back(*h.scalar(s("SELECT COUNT(*) FROM pages"))->integer());
    });
    put(makePage(s("p-old"), s("tA"), s("A")));
    applyChild(wire(makePage(s("p-new"), s("tA"), s("A"), 20)), false);
    EXPECT_EQ(pagesSeen, std::vector<std::int64_t>{2});
    applyChild(wire(makeNote(s("n-A"), s("A"), 20)), false);
    applyChild(wire(makePage(s("p-left"), s("tL"), s("L"), 20)), true); // deleted, not saved
    EXPECT_EQ(pagesSeen, std::vector<std::int64_t>{2});

    // Without a merger a page is only saved.
    engine->setDuplicatePageMerger({});
    applyChild(wire(makePage(s("p-third"), s("tA"), s("A"), 20)), false);
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM pages")), 3);
}

} // namespace
} // namespace tf
