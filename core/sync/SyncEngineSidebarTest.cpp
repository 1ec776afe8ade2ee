// Drops between the sidebar's homes, with and without the server.

#include "platform/async/Blocking.h"
#include "testing/sync/SidebarLayout.h"
#include "testing/sync/SyncEngineFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Home = SidebarEdits::SidebarHome;

// The tests use the layout's lists by name: "top1" and "top2" at the top level, "in1" and "in2" in
// private folder "pf", "sl1" and "sl2" in shared folder "sf".
class SyncEngineSidebarTest : public SidebarLayout<SyncEngineFixture> {};

TEST_F(SyncEngineSidebarTest, DropsAmongPrivateHomesFileThenPlaceWithoutTheServer)
{
    // Out of a private folder to the top level, after "top2".
    blockOn(engine->dropList("in1", Home::top(), Placement::after("top2")));
    EXPECT_EQ(store->fetch<MembershipRecord>("m-in1")->privateFolderID, std::nullopt);
    // Order is held in keys compared as text, so a place after another item shows as a greater key
    // and one before it as a smaller key.
    EXPECT_GT(membershipKey("in1"), QStringLiteral("a3"));

    // From the top level into the private folder, before "in2".
    blockOn(engine->dropList("top1", Home::privateFolder("pf"), Placement::before("in2")));
    EXPECT_EQ(store->fetch<MembershipRecord>("m-top1")->privateFolderID, QStringLiteral("pf"));
    EXPECT_LT(membershipKey("top1"), QStringLiteral("a1"));

    // Within one shared folder: a reorder only.
    clearQueue();
    // The shared folder is the same before and after, so there is no move, no round and no filing.
    // In a shared folder the position is the list's own, so the list is queued and not a
    // membership.
    blockOn(engine->dropList("sl2", Home::sharedFolder("sf"), Placement::top()));
    EXPECT_EQ(queued(), (std::vector<Queued>{{"list", "sl2"}}));
    EXPECT_TRUE(server->requests.empty());
}

// The walk after a server move: `arrange` stands for what it brings in;
// the root then reads as unchanged.
std::function<JSONValue(const FakeTransport::Request&)> walkBrings(std::function<void()> arrange)
{
    // The function is moved into the closure, because the server calls it long after this helper
    // has returned.
    return [arrange = std::move(arrange)](const FakeTransport::Request& request) {
        if (request.path == QStringLiteral("/root"))
            arrange();
        return JSONValue::object({{"unchanged", true}});
    };
}

TEST_F(SyncEngineSidebarTest, ADropIntoASharedFolderMovesOnTheServerWalksThenPlacesInTheFolder)
{
    server->answer("POST", "/lists/top1/move", JSONValue::object({{"changes", JSONValue::Array{}}}));
    // Imitates the state after the move: the list names its folder, and the user's own membership
    // of it is gone.
    server->fallback = walkBrings([this] {
        ListRecord moved = *store->fetch<ListRecord>("top1");
        moved.sharedFolderID = QStringLiteral("sf");
        store->write([&](sql::Handle& h) {
            Store::saveRow(moved, h);
            Store::deleteRow(EntityType::listMembership, "m-top1", h);
        });
    });

    blockOn(engine->dropList("top1", Home::sharedFolder("sf"), Placement::before("sl1")));

    // One request for the move and one for the walk, which ends at the unchanged root.
    ASSERT_EQ(server->requests.size(), 2u);
    EXPECT_EQ(server->requests[0].path, QStringLiteral("/lists/top1/move"));
    EXPECT_EQ(server->requests[0].body["shared_folder_id"], JSONValue(QStringLiteral("sf")));
    EXPECT_EQ(server->requests[1].path, QStringLiteral("/root"));
    // The move itself was made on the server, so only the new position is left to send.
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
            // The membership exists only once the walk has brought it. The drop has to read it
            // after the round, or there would be nothing to file.
            Store::saveRow(makeMembership("m-sl1", kMe, "sl1"), h);
        });
    });

    blockOn(engine->dropList("sl1", Home::privateFolder("pf"), Placement::top()));

    const JSONValue& body = server->requests.at(0).body;
    EXPECT_EQ(body, JSONValue::object({{"membership_id", *body["membership_id"]}, {"shared_folder_id", JSONValue()}}));
    EXPECT_EQ(store->fetch<MembershipRecord>("m-sl1")->privateFolderID, QStringLiteral("pf"));
    EXPECT_LT(membershipKey("sl1"), QStringLiteral("a0"));
    // Filing and placing both change the same membership, and the queue holds one entry for it.
    EXPECT_EQ(queued(), (std::vector<Queued>{{"list_membership", "m-sl1"}}));
}

TEST_F(SyncEngineSidebarTest, AFailedServerMoveOrRoundEndsTheDropUnplaced)
{
    struct Case {
        const char* name;
        std::function<void()> script;
        // How many requests may go out before the drop ends: a refused move stops it at one, a
        // failed round at two.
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
        // The count is checked for each case. The list can be used again because a failed drop
        // leaves it where it was.
        server->requests.clear();
        c.script();
        EXPECT_THROW(blockOn(engine->dropList("sl2", Home::top(), Placement::top())), ApiError);
        EXPECT_EQ(static_cast<qsizetype>(server->requests.size()), c.requests);
        EXPECT_TRUE(queued().empty());
        // The second case's move succeeded on the server, yet the local list still names its
        // folder, since only a walk would bring the change.
        EXPECT_EQ(store->fetch<ListRecord>("sl2")->sharedFolderID, QStringLiteral("sf"));
        EXPECT_FALSE(engine->networkBusy());
    }
}

} // namespace
} // namespace tf::testing
