// Blocking from an invitation and unblocking again, against the stand-in
// server in this process over real loopback HTTP.

#include "core/accounts/ReportPrompt.h"
#include "core/net/HTTPTransport.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/async/Blocking.h"
#include "platform/clock/Clock.h"
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

namespace st = server::testing;

// Sends the invitation through the test client, not an engine. A failed ASSERT only leaves this
// helper, so the calling test would carry on after it.
void invite(st::SyncTestClient& from, const QString& listID, const QString& email)
{
    const st::HttpResult sent = from.post(QStringLiteral("/list_memberships"),
        JSONValue::object({{"id", st::newId()}, {"list_id", listID}, {"email", email}, {"role", "editor"}}));
    ASSERT_EQ(sent.status, 200) << sent.raw.toStdString();
}

// Looks in the local store alone, so the answer is only as fresh as the device's last walk.
std::optional<MembershipRecord> membershipOf(Store& store, const QString& listID)
{
    for (const MembershipRecord& m : store.myMemberships()) {
        if (m.listID == listID)
            return m;
    }
    return std::nullopt;
}

TEST(BlockingServer, ABlockFromAnInvitationKeepsTheInviterAwayUntilUnblocked)
{
    st::Harness harness;
    st::SyncTestClient ann(harness, QStringLiteral("ann@example.org"));
    st::SyncTestClient bo(harness, QStringLiteral("bo@example.org"));
    const QString trip = st::newId(), party = st::newId();
    ASSERT_EQ(ann.createList(trip, QStringLiteral("Trip")).status, 200);
    invite(ann, trip, QStringLiteral("bo@example.org"));

    // The transport carries Bo's token and the engine his user id, so engine and store act as his
    // device. Ann has no device here, only her test client.
    auto transport = std::make_shared<HTTPTransport>(QUrl(harness.base()), QString::fromUtf8(bo.token));
    auto store = std::make_shared<Store>(std::nullopt);
    auto engine = SyncEngine::create(store, transport, bo.userId, Clock::system());
    blockOn(engine->walk());
    const std::optional<MembershipRecord> invitation = membershipOf(*store, trip);
    ASSERT_TRUE(invitation);
    ASSERT_EQ(invitation->status, QStringLiteral("pending"));

    // Bo blocks Ann from her invitation, without reporting her.
    const std::optional<ReportPrompt> prompt = ReportPrompt::listInvitation(*invitation, *store, bo.userId);
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->personID, ann.userId);
    EXPECT_FALSE(prompt->blocked);
    const std::optional<UserRecord> annRow = store->fetch<UserRecord>(ann.userId);
    ASSERT_TRUE(annRow);
    // The expected name follows whatever the server sent for Ann, so the test holds with or
    // without a name on her account.
    EXPECT_EQ(prompt->name, annRow->name.isEmpty() ? QStringLiteral("Someone") : annRow->name);
    EXPECT_TRUE(blockOn(prompt->send(engine, {}, false, true)));

    // The block is in the store as soon as send() has finished, with no walk in between.
    std::vector<BlockRecord> blocks = store->blocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].userID, bo.userId);
    EXPECT_EQ(blocks[0].blockedUserID, ann.userId);
    EXPECT_EQ(blocks[0].blockedEmail, QStringLiteral("ann@example.org"));
    // The same invitation record is used again; only the store has changed, so the flag is worked
    // out from the blocks held there.
    EXPECT_TRUE(ReportPrompt::listInvitation(*invitation, *store, bo.userId)->blocked);

    // The invitation goes at Bo's next walk; Ann's later ones never arrive.
    blockOn(engine->walk());
    // The list goes along with the membership that had brought it to this device.
    EXPECT_FALSE(membershipOf(*store, trip));
    EXPECT_FALSE(store->fetch<ListRecord>(trip));
    ASSERT_EQ(ann.createList(party, QStringLiteral("Party")).status, 200);
    // The helper expects status 200 here too, so Ann's request succeeds as usual although Bo is
    // blocking her.
    invite(ann, party, QStringLiteral("bo@example.org"));
    blockOn(engine->walk());
    EXPECT_FALSE(membershipOf(*store, party));
    // The walks since the block was made have left its record exactly as it was.
    EXPECT_EQ(store->blocks(), blocks);

    // Unblocked, the waiting invitation reaches Bo.
    blockOn(engine->unblock(blocks[0]));
    // Unblocking clears the local row without waiting for a walk, and the next check asks the
    // server itself, so both sides are covered.
    EXPECT_TRUE(store->blocks().empty());
    EXPECT_TRUE(st::items(bo.get(QStringLiteral("/blocks")).body, "objects").empty());
    blockOn(engine->walk());
    EXPECT_TRUE(membershipOf(*store, party));

    // A block the server no longer has (removed on another device) is still
    // unblocked here.
    const BlockRecord again = blockOn(engine->block(ann.userId));
    EXPECT_NE(again.id, blocks[0].id);
    // This delete goes round the engine, so the store still holds the block while the server
    // doesn't. It needs the record's revision as well as its id.
    EXPECT_EQ(bo.del(QStringLiteral("/blocks/") + again.id, again.revision).status, 200);
    // The engine has to get through the server's missing block and still drop the local row.
    blockOn(engine->unblock(again));
    EXPECT_TRUE(store->blocks().empty());
}

} // namespace
} // namespace tf
