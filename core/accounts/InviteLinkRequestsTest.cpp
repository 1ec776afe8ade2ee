// Invite links, stopping sharing and joining against a scripted server:
// the requests made, odd replies, offline, and the walk after a join.

#include "core/accounts/InviteLinkRequests.h"
#include "core/net/RequestPath.h"
#include "testing/sync/FakeAccount.h"

#include <gtest/gtest.h>

#include <functional>

namespace tf::testing {
namespace {

using Call = std::function<void(SyncEngine&)>;

// The reply and kLink below describe the same link, so a call answered with the first must return
// the second.
const JSONValue kLinkReply = JSONValue::parse(
    R"({"link":{"id":"k1","role":"viewer","url":"https://tf.example/join/tok","token":"tok"}})");
const InviteLink kLink{"k1", "viewer", "https://tf.example/join/tok", "tok"};

// The engine here runs against scripted answers and records its requests, so the tests can check
// the exact path, body and order, and the state left behind after a failure.
class InviteLinkRequestsTest : public FakeAccountFixture {
protected:
    // Passes only for the offline error. Another engine error fails the comparison, and an
    // exception of another type isn't caught here and fails the test.
    void expectOffline(const Call& call, const char* what)
    {
        try {
            call(*engine);
            ADD_FAILURE() << what << ": nothing thrown";
        } catch (const SyncEngine::EngineError& error) {
            EXPECT_EQ(error, SyncEngine::EngineError::offline()) << what;
        }
    }

    // An empty result means that no change is queued, which sets an untouched row apart from one
    // with a queued delete.
    std::optional<PendingKind> queuedKind(EntityType type, const QString& id)
    {
        const std::optional<Pending> change = store->pending(type, id);
        return change ? std::optional<PendingKind>(change->kind) : std::nullopt;
    }

    // A list shared with an accepted member and a pending invitee, on a
    // device whose last walk saw the account's root as it is.
    void sharedList()
    {
        // With the root already stored as the account has it, a walk finds nothing new and asks
        // for "/root" alone, which keeps the expected request lists short.
        put(account.root);
        put(makeList("L1"));
        put(makeMembership("m1", kMe, "L1"));
        put(makeMembership("m2", "u-ann", "L1"));
        MembershipRecord pending = makeMembership("m3", "u-bob", "L1");
        pending.status = QStringLiteral("pending");
        put(pending);
        // The person of "m2" on another list: stopping sharing of L1 must leave this row alone.
        put(makeMembership("m9", "u-ann", "L2"));
    }
};

TEST_F(InviteLinkRequestsTest, eachLinkCallSendsItsRequestAndReadsTheLink)
{
    // One call with the request it must make; the request is compared in full, body included.
    struct Case {
        const char* what;
        std::function<std::optional<InviteLink>(SyncEngine&)> call;
        const char* method;
        QString path;
        JSONValue body;
    };
    // The target travels in the body even for GET, under "list_id" or "shared_folder_id" depending
    // on its kind.
    const Case cases[] = {
        {"read a list's", [](SyncEngine& e) { return blockOn(accounts::inviteLink(e, InviteTarget::list("L1"))); }, "GET",
         "/invite_links", JSONValue::object({{"list_id", "L1"}})},
        {"read a folder's", [](SyncEngine& e) { return blockOn(accounts::inviteLink(e, InviteTarget::folder("F1"))); }, "GET",
         "/invite_links", JSONValue::object({{"shared_folder_id", "F1"}})},
        {"make", [](SyncEngine& e) { return blockOn(accounts::makeInviteLink(e, InviteTarget::list("L1"), "viewer")); }, "POST",
         "/invite_links", JSONValue::object({{"list_id", "L1"}, {"role", "viewer"}})},
        {"make for a folder",
         [](SyncEngine& e) { return blockOn(accounts::makeInviteLink(e, InviteTarget::folder("F1"), "editor")); }, "POST",
         "/invite_links", JSONValue::object({{"shared_folder_id", "F1"}, {"role", "editor"}})},
        // The id is one path segment, whatever it holds.
        {"change the role", [](SyncEngine& e) { return blockOn(accounts::setInviteLinkRole(e, "k/../1?x", "commenter")); },
         "PUT", "/invite_links/k%2F..%2F1%3Fx", JSONValue::object({{"role", "commenter"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier cases' requests are dropped so that the count below covers this call alone.
        server->requests.clear();
        server->answer(c.method, c.path, kLinkReply);
        EXPECT_EQ(c.call(*engine), kLink);
        ASSERT_EQ(server->requests.size(), 1u);
        EXPECT_EQ(server->requests[0].method, c.method);
        EXPECT_EQ(server->requests[0].path, c.path);
        EXPECT_EQ(server->requests[0].body, c.body);
        // The engine's turn must be free again once the call has returned, or later calls would
        // find it busy.
        EXPECT_FALSE(engine->networkBusy());

        // A reply without a usable link gives none, and is no error.
        server->answer(c.method, c.path, JSONValue::parse(R"({"link":{"id":"k1","url":"u"}})"));
        // That reply lacks the role and the token, so no link can be built from it.
        EXPECT_EQ(c.call(*engine), std::nullopt);
    }

    // Turning off ignores what the reply contains: a null one is as good as an object.
    server->answer("DELETE", "/invite_links/k1", JSONValue());
    blockOn(accounts::turnOffInviteLink(*engine, "k1"));
    EXPECT_EQ(server->requests.back().body, JSONValue::object({}));

    // A refusal by the server comes out as ApiError, and the turn is released on this path as
    // well.
    server->answerStatus("DELETE", "/invite_links/k1", 403, JSONValue::parse(R"({"error":"role_not_allowed"})"));
    EXPECT_THROW(blockOn(accounts::turnOffInviteLink(*engine, "k1")), ApiError);
    EXPECT_FALSE(engine->networkBusy());
    // Unlike the slashes in "k/../1?x", dots aren't changed by percent-encoding, so an id of ".."
    // would stay a step up in the path. It's refused when the path is made.
    EXPECT_THROW(blockOn(accounts::setInviteLinkRole(*engine, "..", "viewer")), RequestPathError);
}

TEST_F(InviteLinkRequestsTest, offlineLinkCallsAndJoinSendNothing)
{
    engine->setOffline(true);
    // The "..", the empty id and the text without a token are here for the order of checks:
    // offline must be reported before the argument is judged.
    const std::pair<const char*, Call> calls[] = {
        {"read", [](SyncEngine& e) { blockOn(accounts::inviteLink(e, InviteTarget::list("L1"))); }},
        {"make", [](SyncEngine& e) { blockOn(accounts::makeInviteLink(e, InviteTarget::list("L1"), "viewer")); }},
        {"role", [](SyncEngine& e) { blockOn(accounts::setInviteLinkRole(e, "..", "viewer")); }},
        {"off", [](SyncEngine& e) { blockOn(accounts::turnOffInviteLink(e, "")); }},
        {"join", [](SyncEngine& e) { blockOn(accounts::join(e, "https://tf.example/join/tok")); }},
        {"join without a token", [](SyncEngine& e) { blockOn(accounts::join(e, "hello")); }},
    };
    for (const auto& [what, call] : calls)
        expectOffline(call, what);
    EXPECT_TRUE(server->requests.empty());
    EXPECT_FALSE(engine->networkBusy());
}

TEST_F(InviteLinkRequestsTest, joinSendsTheTokenWalksAndAnswersWhatWasJoined)
{
    // An empty expected value means that join() must throw instead of returning a target.
    struct Case {
        const char* reply;
        std::optional<InviteTarget> expected;
    };
    // With both ids the list wins. A "list_id" of 7 isn't a string and is passed over for the
    // folder; null, a plain string for "joined" and a missing "joined" leave nothing to return.
    const Case cases[] = {
        {R"({"joined":{"list_id":"L7"}})", InviteTarget::list("L7")},
        {R"({"joined":{"shared_folder_id":"F7"}})", InviteTarget::folder("F7")},
        {R"({"joined":{"shared_folder_id":"F7","list_id":"L7"}})", InviteTarget::list("L7")},
        {R"({"joined":{"list_id":7,"shared_folder_id":"F7"}})", InviteTarget::folder("F7")},
        {R"({"joined":{"list_id":null}})", std::nullopt},
        {R"({"joined":"L7"})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        server->requests.clear();
        server->answer("POST", "/invite_links/join", JSONValue::parse(QByteArray(c.reply)));
        try {
            const InviteTarget joined = blockOn(accounts::join(*engine, " \n https://tf.example/join/Ab-_9?from=mail  "));
            // Returning normally where a throw was expected fails here too, since a target never
            // equals an empty optional.
            EXPECT_EQ(joined, c.expected);
        } catch (const SyncEngine::EngineError& error) {
            EXPECT_FALSE(c.expected) << "thrown";
            EXPECT_EQ(error, SyncEngine::EngineError::notFound("invite"));
        }
        ASSERT_FALSE(server->requests.empty());
        EXPECT_EQ(server->requests[0].path, QStringLiteral("/invite_links/join"));
        // From the pasted text only "Ab-_9" is sent: the blanks, the address and the query are
        // gone.
        EXPECT_EQ(server->requests[0].body, JSONValue::object({{"token", "Ab-_9"}}));
        // This holds for the unusable replies as well: the join may have happened on the server,
        // so the walk comes first and the error after it.
        EXPECT_EQ(sent("/root"), 1) << "the walk runs before the reply is read";
        EXPECT_FALSE(engine->networkBusy());
    }
}

TEST_F(InviteLinkRequestsTest, joinFailuresAreThrownAndTextWithoutATokenSendsNothing)
{
    try {
        // The address has the right form, but nothing stands between "join/" and the query, so
        // there is no token.
        blockOn(accounts::join(*engine, "https://tf.example/join/?x"));
        ADD_FAILURE() << "nothing thrown";
    } catch (const SyncEngine::EngineError& error) {
        EXPECT_EQ(error, SyncEngine::EngineError::invalid("That isn't an invite link"));
    }
    EXPECT_TRUE(server->requests.empty());

    server->answerStatus("POST", "/invite_links/join", 404,
                         JSONValue::parse(R"({"error":"not_found","message":"That invite link doesn't work any more"})"));
    EXPECT_THROW(blockOn(accounts::join(*engine, "abcdefghijklmnop")), ApiError);
    EXPECT_EQ(sent("/root"), 0) << "no walk after a refused join";

    // The server has joined, but the walk fails: that failure is thrown.
    server->answer("POST", "/invite_links/join", JSONValue::parse(R"({"joined":{"list_id":"L7"}})"));
    // The join itself is answered properly; only the walk's first request is made to fail.
    account.failWith("/root", 503);
    try {
        blockOn(accounts::join(*engine, "abcdefghijklmnop"));
        ADD_FAILURE() << "nothing thrown";
    } catch (const ApiError& error) {
        // The status 503 belongs to the walk, so join() doesn't hide its failure behind the
        // successful reply.
        EXPECT_EQ(error.status(), 503);
    }
    EXPECT_FALSE(engine->networkBusy());
}

TEST_F(InviteLinkRequestsTest, stoppingSharingRemovesEveryOtherMembershipThenTurnsTheLinkOff)
{
    sharedList();
    server->answer("GET", "/invite_links", kLinkReply);
    server->answer("DELETE", "/invite_links/k1", JSONValue::object({}));

    // The order is: read the link, turn it off, walk, then remove the members locally. The
    // removals are queued and not pushed, so no membership request shows up in the paths below.
    blockOn(accounts::stopSharing(*engine, InviteTarget::list("L1")));

    EXPECT_EQ(ids("list_memberships"), (QStringList{"m1", "m9"}));
    EXPECT_TRUE(store->fetch<ListRecord>("L1")) << "the user's own membership and the list stay";
    EXPECT_EQ(queuedKind(EntityType::listMembership, "m2"), PendingKind::delete_);
    EXPECT_EQ(queuedKind(EntityType::listMembership, "m3"), PendingKind::delete_);
    EXPECT_EQ(queuedKind(EntityType::listMembership, "m1"), std::nullopt);
    // The row of "m2" is gone, but its base is still held beside the queued delete.
    EXPECT_TRUE(store->base(EntityType::listMembership, "m2"));
    // The link first, so that nobody joins after the walk.
    EXPECT_EQ(paths(*server), (QStringList{"/invite_links", "/invite_links/k1", "/root"}));
    EXPECT_EQ(server->requests[0].body, JSONValue::object({{"list_id", "L1"}}));
    EXPECT_EQ(server->requests[1].method, QStringLiteral("DELETE"));
    // Both scripted answers were used, so the link was read and turned off.
    EXPECT_EQ(server->unusedSteps(), 0u);
}

TEST_F(InviteLinkRequestsTest, stoppingSharingAFolderWithoutALinkAsksOnlyForTheLink)
{
    put(account.root);
    put(makeSharedFolder("F1"));
    put(makeFolderMembership("fm1", kMe, "F1"));
    put(makeFolderMembership("fm2", "u-ann", "F1"));
    // A null link means there is nothing to turn off: the DELETE is skipped and the walk follows
    // at once.
    server->answer("GET", "/invite_links", JSONValue::parse(R"({"link":null})"));

    blockOn(accounts::stopSharing(*engine, InviteTarget::folder("F1")));

    EXPECT_EQ(ids("folder_memberships"), QStringList{"fm1"});
    EXPECT_EQ(queuedKind(EntityType::folderMembership, "fm2"), PendingKind::delete_);
    EXPECT_EQ(paths(*server), (QStringList{"/invite_links", "/root"}));
    EXPECT_EQ(server->requests[0].body, JSONValue::object({{"shared_folder_id", "F1"}}));
}

TEST_F(InviteLinkRequestsTest, stoppingSharingOfflineQueuesTheRemovalsAndSucceeds)
{
    sharedList();
    engine->setOffline(true);

    blockOn(accounts::stopSharing(*engine, InviteTarget::list("L1")));

    // The result is the same as online: "m1" is the user's own and "m9" belongs to another list.
    EXPECT_EQ(ids("list_memberships"), (QStringList{"m1", "m9"}));
    EXPECT_EQ(queuedKind(EntityType::listMembership, "m2"), PendingKind::delete_);
    EXPECT_EQ(queuedKind(EntityType::listMembership, "m3"), PendingKind::delete_);
    EXPECT_TRUE(server->requests.empty()) << "the link stays on the server";
}

TEST_F(InviteLinkRequestsTest, aFailedLinkCallIsThrownWithNothingRemovedAndAFailedWalkAfterTheRemovals)
{
    sharedList();
    // Failing at the first request shows that everything after it is skipped: no walk, no removal
    // and nothing queued.
    server->answerStatus("GET", "/invite_links", 500);
    EXPECT_THROW(blockOn(accounts::stopSharing(*engine, InviteTarget::list("L1"))), ApiError);
    EXPECT_EQ(ids("list_memberships"), (QStringList{"m1", "m2", "m3", "m9"}));
    EXPECT_TRUE(store->allPending().empty());
    EXPECT_EQ(sent("/root"), 0);

    // The link is off, but whoever joined since the last walk is not known:
    // those known go, and the walk's failure says so.
    server->answer("GET", "/invite_links", kLinkReply);
    server->answer("DELETE", "/invite_links/k1", JSONValue::object({}));
    account.failWith("/root", 503);
    // The error type is the same as in the first half, so the state tells the two apart: here the
    // known members are already gone.
    EXPECT_THROW(blockOn(accounts::stopSharing(*engine, InviteTarget::list("L1"))), ApiError);
    EXPECT_EQ(ids("list_memberships"), (QStringList{"m1", "m9"}));
    // The deletes of "m2" and "m3", which stay queued although the call has thrown.
    EXPECT_EQ(store->allPending().size(), 2u);
    EXPECT_FALSE(engine->networkBusy());
}

} // namespace
} // namespace tf::testing
