// The sidebar's order and moves: which record of which home takes a new
// key, drops between homes with and without the server, and the A-Z sort.

#include "testing/sync/SyncEngineFixture.h"
#include "platform/async/Blocking.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Ref = SyncEngine::SidebarItemRef;
using Home = SyncEngine::SidebarHome;

// A queued change as (entity type, id).
using Queued = std::pair<QString, QString>;

class SyncEngineSidebarTest : public SyncEngineFixture {
protected:
    // Top level: list "top1" (a0), private folder "pf" (a1), shared folder
    // "sf" (a2), list "top2" (a3). "pf" holds "in1" (a0) and "in2" (a1);
    // "sf" holds "sl1" (a0) and "sl2" (a1).
    void SetUp() override
    {
        ownList(QStringLiteral("top1"), QStringLiteral("a0"));
        put(PrivateFolderRecord(QStringLiteral("pf"), 5, kMe, QStringLiteral("Folder"), QStringLiteral("a1")));
        put(makeSharedFolder(QStringLiteral("sf")));
        FolderMembershipRecord folderMembership = makeFolderMembership(QStringLiteral("fm-sf"), kMe, QStringLiteral("sf"));
        folderMembership.sidebarPosition = QStringLiteral("a2");
        put(folderMembership);
        ownList(QStringLiteral("top2"), QStringLiteral("a3"));
        ownList(QStringLiteral("in1"), QStringLiteral("a0"), QStringLiteral("pf"));
        ownList(QStringLiteral("in2"), QStringLiteral("a1"), QStringLiteral("pf"));
        folderList(QStringLiteral("sl1"), QStringLiteral("a0"));
        folderList(QStringLiteral("sl2"), QStringLiteral("a1"));
    }

    void ownList(const QString& id, const QString& key, std::optional<QString> folder = std::nullopt,
                 const QString& title = {}, const QString& status = QStringLiteral("accepted"))
    {
        ListRecord list = makeList(id);
        if (!title.isEmpty())
            list.title = title;
        put(list);
        MembershipRecord m = makeMembership(QStringLiteral("m-") + id, kMe, id);
        m.sidebarPosition = key;
        m.privateFolderID = std::move(folder);
        m.status = status;
        put(m);
    }

    void folderList(const QString& id, const QString& position)
    {
        ListRecord list = makeList(id, 5, QStringLiteral("sf"));
        list.position = position;
        put(list);
    }

    std::vector<Queued> queued()
    {
        return store->read([](sql::Handle& h) {
            std::vector<Queued> all;
            for (const sql::Row& r : h.query(QStringLiteral("SELECT entity_type, entity_id FROM pending ORDER BY seq")))
                all.emplace_back(r.text(QStringLiteral("entity_type")), r.text(QStringLiteral("entity_id")));
            return all;
        });
    }

    QString membershipKey(const QString& listID) { return store->fetch<MembershipRecord>("m-" + listID)->sidebarPosition; }

    void clearQueue()
    {
        store->write([](sql::Handle& h) {
            h.execute(QStringLiteral("DELETE FROM pending"));
            h.execute(QStringLiteral("DELETE FROM bases"));
        });
    }
};

TEST_F(SyncEngineSidebarTest, HomeFollowsTheSharedFolderThenThePrivateFolder)
{
    EXPECT_EQ(engine->home("top1"), Home::top());
    EXPECT_EQ(engine->home("in1"), Home::privateFolder("pf"));
    EXPECT_EQ(engine->home("sl1"), Home::sharedFolder("sf"));
    EXPECT_EQ(engine->home("sl1").sharedFolderID(), QStringLiteral("sf"));
    EXPECT_EQ(engine->home("nowhere"), Home::top());
    EXPECT_EQ(Home::privateFolder("pf").sharedFolderID(), std::nullopt);
}

TEST_F(SyncEngineSidebarTest, AMoveWritesTheOneRecordThatHoldsTheItemsKeyInItsHome)
{
    struct Case {
        const char* name;
        Ref item;
        Placement placement;
        Queued written;
    };
    const Case cases[] = {
        {"top-level list after a shared folder", Ref::list("top1"), Placement::after("sf"),
         {"list_membership", "m-top1"}},
        {"private folder to the top", Ref::privateFolder("pf"), Placement::top(), {"private_folder", "pf"}},
        {"shared folder after a list", Ref::sharedFolder("sf"), Placement::after("top2"),
         {"folder_membership", "fm-sf"}},
        {"list in a private folder before its neighbour", Ref::list("in2"), Placement::before("in1"),
         {"list_membership", "m-in2"}},
        {"list in a shared folder to the bottom", Ref::list("sl1"), Placement::bottom(), {"list", "sl1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearQueue();
        engine->moveInSidebar(c.item, c.placement);
        EXPECT_EQ(queued(), std::vector<Queued>{c.written});
    }
    // Each landed where it was asked to go.
    EXPECT_GT(membershipKey("top1"), QStringLiteral("a2"));
    EXPECT_LT(membershipKey("top1"), QStringLiteral("a3"));
    EXPECT_LT(store->fetch<PrivateFolderRecord>("pf")->sidebarPosition, QStringLiteral("a2"));
    EXPECT_GT(store->fetch<FolderMembershipRecord>("fm-sf")->sidebarPosition, QStringLiteral("a3"));
    EXPECT_LT(membershipKey("in2"), QStringLiteral("a0"));
    EXPECT_GT(store->fetch<ListRecord>("sl1")->position, QStringLiteral("a1"));
}

TEST_F(SyncEngineSidebarTest, ATargetOutsideTheItemsHomeOrAMissingMembershipIsNotFoundAndWritesNothing)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
        Ref item;
        Placement placement;
        QString missing;
    };
    const Case cases[] = {
        {"list in a private folder before a folder", [] {}, Ref::list("in1"), Placement::before("pf"), "pf"},
        {"top-level list after a list of a private folder", [] {}, Ref::list("top1"), Placement::after("in1"), "in1"},
        {"list of a shared folder after a top-level list", [] {}, Ref::list("sl2"), Placement::after("top1"), "top1"},
        {"list without a membership", [] {}, Ref::list("nowhere"), Placement::top(), "nowhere"},
        {"shared folder without a membership",
         [this] { store->write([](sql::Handle& h) { h.execute("DELETE FROM folder_memberships"); }); },
         Ref::sharedFolder("sf"), Placement::top(), "sf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        try {
            engine->moveInSidebar(c.item, c.placement);
            ADD_FAILURE() << "no error";
        } catch (const SyncEngine::EngineError& error) {
            EXPECT_EQ(error, SyncEngine::EngineError::notFound(c.missing));
        }
        EXPECT_TRUE(queued().empty());
    }
}

TEST_F(SyncEngineSidebarTest, OnlyAChangeOfSharedFolderChangesAccess)
{
    struct Case {
        QString list;
        Home target;
        bool changes;
    };
    const Case cases[] = {
        {"top1", Home::privateFolder("pf"), false}, {"top1", Home::sharedFolder("sf"), true},
        {"in1", Home::top(), false},               {"sl1", Home::sharedFolder("sf"), false},
        {"sl1", Home::top(), true},                {"sl1", Home::sharedFolder("other"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        EXPECT_EQ(engine->dropChangesAccess(c.list, c.target), c.changes);
    }
}

TEST_F(SyncEngineSidebarTest, DropsAmongPrivateHomesFileThenPlaceWithoutTheServer)
{
    // Out of a private folder to the top level, after "top2".
    blockOn(engine->dropList("in1", Home::top(), Placement::after("top2")));
    EXPECT_EQ(store->fetch<MembershipRecord>("m-in1")->privateFolderID, std::nullopt);
    EXPECT_GT(membershipKey("in1"), QStringLiteral("a3"));

    // From the top level into the private folder, before "in2".
    blockOn(engine->dropList("top1", Home::privateFolder("pf"), Placement::before("in2")));
    EXPECT_EQ(store->fetch<MembershipRecord>("m-top1")->privateFolderID, QStringLiteral("pf"));
    EXPECT_LT(membershipKey("top1"), QStringLiteral("a1"));

    // Within one shared folder: a reorder only.
    clearQueue();
    blockOn(engine->dropList("sl2", Home::sharedFolder("sf"), Placement::top()));
    EXPECT_EQ(queued(), (std::vector<Queued>{{"list", "sl2"}}));
    EXPECT_TRUE(server->requests.empty());
}

// The walk after a server move: `arrange` stands for what it brings in;
// the root then reads as unchanged.
std::function<JSONValue(const FakeTransport::Request&)> walkBrings(std::function<void()> arrange)
{
    return [arrange = std::move(arrange)](const FakeTransport::Request& request) {
        if (request.path == QStringLiteral("/root"))
            arrange();
        return JSONValue::object({{"unchanged", true}});
    };
}

TEST_F(SyncEngineSidebarTest, ADropIntoASharedFolderMovesOnTheServerWalksThenPlacesInTheFolder)
{
    server->answer("POST", "/lists/top1/move", JSONValue::object({{"changes", JSONValue::Array{}}}));
    server->fallback = walkBrings([this] {
        ListRecord moved = *store->fetch<ListRecord>("top1");
        moved.sharedFolderID = QStringLiteral("sf");
        store->write([&](sql::Handle& h) {
            Store::saveRow(moved, h);
            h.execute("DELETE FROM list_memberships WHERE id = 'm-top1'");
        });
    });

    blockOn(engine->dropList("top1", Home::sharedFolder("sf"), Placement::before("sl1")));

    ASSERT_EQ(server->requests.size(), 2u);
    EXPECT_EQ(server->requests[0].path, QStringLiteral("/lists/top1/move"));
    EXPECT_EQ(server->requests[0].body["shared_folder_id"], JSONValue(QStringLiteral("sf")));
    EXPECT_EQ(server->requests[1].path, QStringLiteral("/root"));
    EXPECT_EQ(queued(), (std::vector<Queued>{{"list", "top1"}}));
    EXPECT_LT(store->fetch<ListRecord>("top1")->position, QStringLiteral("a0"));
}

TEST_F(SyncEngineSidebarTest, ADropOutOfASharedFolderSendsNullThenFilesAndPlacesTheList)
{
    server->answer("POST", "/lists/sl1/move", JSONValue::object({{"changes", JSONValue::Array{}}}));
    server->fallback = walkBrings([this] {
        ListRecord moved = *store->fetch<ListRecord>("sl1");
        moved.sharedFolderID.reset();
        store->write([&](sql::Handle& h) {
            Store::saveRow(moved, h);
            Store::saveRow(makeMembership("m-sl1", kMe, "sl1"), h);
        });
    });

    blockOn(engine->dropList("sl1", Home::privateFolder("pf"), Placement::top()));

    const JSONValue& body = server->requests.at(0).body;
    EXPECT_EQ(body, JSONValue::object({{"membership_id", *body["membership_id"]}, {"shared_folder_id", JSONValue()}}));
    EXPECT_EQ(store->fetch<MembershipRecord>("m-sl1")->privateFolderID, QStringLiteral("pf"));
    EXPECT_LT(membershipKey("sl1"), QStringLiteral("a0"));
    EXPECT_EQ(queued(), (std::vector<Queued>{{"list_membership", "m-sl1"}}));
}

TEST_F(SyncEngineSidebarTest, AFailedServerMoveOrRoundEndsTheDropUnplaced)
{
    struct Case {
        const char* name;
        std::function<void()> script;
        qsizetype requests;
    };
    const Case cases[] = {
        {"move refused", [this] { server->answerStatus("POST", "/lists/sl2/move", 403); }, 1},
        {"round fails",
         [this] {
             server->answer("POST", "/lists/sl2/move", JSONValue::object({}));
             server->answerStatus("GET", "/root", 503);
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->requests.clear();
        c.script();
        EXPECT_THROW(blockOn(engine->dropList("sl2", Home::top(), Placement::top())), ApiError);
        EXPECT_EQ(static_cast<qsizetype>(server->requests.size()), c.requests);
        EXPECT_TRUE(queued().empty());
        EXPECT_EQ(store->fetch<ListRecord>("sl2")->sharedFolderID, QStringLiteral("sf"));
        EXPECT_FALSE(engine->networkBusy());
    }
}

TEST_F(SyncEngineSidebarTest, SortingOrdersTitlesByValueWithoutCaseAndStably)
{
    store->write([](sql::Handle& h) {
        h.execute("DELETE FROM list_memberships");
        h.execute("DELETE FROM lists");
        h.execute("DELETE FROM private_folders");
        h.execute("DELETE FROM folder_memberships");
        h.execute("DELETE FROM shared_folders");
    });
    ownList("l10", "a0", std::nullopt, "List 10");
    ownList("banana", "a1", std::nullopt, "Banana");
    ownList("l2", "a2", std::nullopt, "List 2");
    ownList("apple", "a3", std::nullopt, "apple");
    ownList("twinA", "a4", std::nullopt, "Same");
    ownList("twinB", "a5", std::nullopt, "same");
    put(PrivateFolderRecord("pf", 5, kMe, "Zoo", "a6"));
    ownList("pz", "a0", QStringLiteral("pf"), "Zebra");
    ownList("pa", "a1", QStringLiteral("pf"), "Ant");
    ownList("pp", "Zz", QStringLiteral("pf"), "Aardvark", "pending");
    put(makeSharedFolder("sf"));
    FolderMembershipRecord fm = makeFolderMembership("fm-sf", kMe, "sf");
    fm.sidebarPosition = "a7";
    put(fm);
    folderList("sb", "a0");
    folderList("sa", "a1");

    engine->sortSidebarAlphabetically();

    const std::vector<std::pair<QString, QString>> keys = {
        {"apple", "a0"}, {"banana", "a1"}, {"l2", "a3"}, {"l10", "a4"}, {"twinA", "a5"}, {"twinB", "a6"},
        {"pa", "a0"},    {"pz", "a1"},     {"pp", "Zz"}};
    for (const auto& [list, key] : keys)
        EXPECT_EQ(membershipKey(list), key) << list.toStdString();
    EXPECT_EQ(store->fetch<FolderMembershipRecord>("fm-sf")->sidebarPosition, QStringLiteral("a2"));
    EXPECT_EQ(store->fetch<PrivateFolderRecord>("pf")->sidebarPosition, QStringLiteral("a7"));
    EXPECT_EQ(store->fetch<ListRecord>("sb")->position, QStringLiteral("a0"));
    EXPECT_EQ(store->fetch<ListRecord>("sa")->position, QStringLiteral("a1"));

    // Sorted already: nothing more is written.
    clearQueue();
    engine->sortSidebarAlphabetically();
    EXPECT_TRUE(queued().empty());
}

TEST(SyncEngineFreshPositions, StartAtA0AndAscend)
{
    EXPECT_TRUE(SyncEngine::freshPositions(0).isEmpty());
    const QStringList keys = SyncEngine::freshPositions(40);
    ASSERT_EQ(keys.size(), 40);
    EXPECT_EQ(keys.front(), QStringLiteral("a0"));
    for (qsizetype i = 1; i < keys.size(); ++i)
        EXPECT_LT(keys[i - 1], keys[i]);
}

} // namespace
} // namespace tf::testing
