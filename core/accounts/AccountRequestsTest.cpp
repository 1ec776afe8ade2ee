// The account's own calls against a scripted server: what each sends, how
// odd replies read, the walk that follows some of them, and naming a new
// account.

#include "core/accounts/AccountRequests.h"
#include "testing/sync/SyncEngineFixture.h"
#include "platform/async/Blocking.h"

#include <gtest/gtest.h>

#include <functional>

namespace tf::testing {
namespace {

using Call = std::function<void(SyncEngine&)>;

// One call together with the exact request expected of it. `path` is the path in its escaped form,
// and `body` is compared as a whole, so an extra or missing key fails the case.
struct CallCase {
    const char* what;
    Call call;
    const char* method;
    QString path;
    JSONValue body;
};

// Every call with the request it makes; the replies are dropped here.
std::vector<CallCase> everyCall()
{
    const QString me = QStringLiteral("/users/") + kMe;
    return {
        {"email code", [](SyncEngine& e) { blockOn(accounts::requestEmailCode(e, " A@x.org ")); }, "POST", me + "/email_code",
         JSONValue::object({{"email", " A@x.org "}})},
        {"add email", [](SyncEngine& e) { blockOn(accounts::addEmail(e, "a@x.org", "123")); }, "POST", me + "/email",
         JSONValue::object({{"email", "a@x.org"}, {"code", "123"}})},
        {"add apple, empty name", [](SyncEngine& e) { blockOn(accounts::addApple(e, "tok", QString())); }, "POST", me + "/apple",
         JSONValue::object({{"identity_token", "tok"}, {"name", ""}})},
        {"add apple, no name", [](SyncEngine& e) { blockOn(accounts::addApple(e, "tok", std::nullopt)); }, "POST", me + "/apple",
         JSONValue::object({{"identity_token", "tok"}})},
        {"devices", [](SyncEngine& e) { blockOn(accounts::devices(e)); }, "GET", "/devices", JSONValue::object({})},
        {"revoke", [](SyncEngine& e) { blockOn(accounts::revokeDevice(e, "d/1")); }, "DELETE", "/devices/d%2F1",
         JSONValue::object({})},
        {"events", [](SyncEngine& e) { blockOn(accounts::securityEvents(e)); }, "GET", "/security_events",
         JSONValue::object({})},
        {"sign-in code", [](SyncEngine& e) { blockOn(accounts::signInCode(e)); }, "POST", me + "/sign_in_code",
         JSONValue::object({})},
        {"export", [](SyncEngine& e) { blockOn(accounts::exportAccount(e)); }, "GET", "/export", JSONValue::object({})},
        {"deletion code", [](SyncEngine& e) { blockOn(accounts::requestAccountDeletion(e)); }, "POST", me + "/deletion_code",
         JSONValue::object({})},
        {"delete", [](SyncEngine& e) { blockOn(accounts::deleteAccount(e, " 42 ")); }, "DELETE", me,
         JSONValue::object({{"code", " 42 "}})},
        {"emails", [](SyncEngine& e) { blockOn(accounts::accountEmails(e)); }, "GET", me + "/emails", JSONValue::object({})},
        {"add address", [](SyncEngine& e) { blockOn(accounts::addAccountEmail(e, "b@x.org")); }, "POST", me + "/emails",
         JSONValue::object({{"email", "b@x.org"}})},
        {"remove address", [](SyncEngine& e) { blockOn(accounts::removeAccountEmail(e, "b@x.org")); }, "DELETE", me + "/emails",
         JSONValue::object({{"email", "b@x.org"}})},
        {"link apple", [](SyncEngine& e) { blockOn(accounts::linkApple(e, "tok")); }, "POST", me + "/apple_link",
         JSONValue::object({{"identity_token", "tok"}})},
    };
}

class AccountRequestsTest : public SyncEngineFixture {};

TEST_F(AccountRequestsTest, eachCallSendsItsRequestAsGiven)
{
    // Answered first, and the walks that follow some calls stop at the root.
    for (const CallCase& c : everyCall()) {
        SCOPED_TRACE(c.what);
        // The cases share one server, so the log is emptied for `requests[0]` to be this case's
        // own first request.
        server->requests.clear();
        // The answer carries no particular content, so each call must also get through a reply
        // that lacks its fields.
        server->answer(c.method, c.path);
        // Calls without a walk never meet this answer. Those with one throw the 503 after their
        // own request was accepted, which the catch allows for.
        server->answerStatus("GET", "/root", 503);
        try {
            c.call(*engine);
        } catch (const ApiError& error) {
            EXPECT_EQ(error.status(), 503) << "only a walk fails";
        }
        // Has to be an ASSERT: the lines below index the first request and must not run on an
        // empty log.
        ASSERT_FALSE(server->requests.empty());
        EXPECT_EQ(server->requests[0].method, c.method);
        EXPECT_EQ(server->requests[0].path, c.path);
        EXPECT_EQ(server->requests[0].body, c.body);
        // The engine's turn must be free again whether the call succeeded or its walk failed; a
        // turn still held would block the next case.
        EXPECT_FALSE(engine->networkBusy());
    }
}

TEST_F(AccountRequestsTest, offlineEveryCallFailsAndSendsNothing)
{
    // Stays set for the whole loop, so the log checked after it covers all the calls together.
    engine->setOffline(true);
    for (const CallCase& c : everyCall()) {
        try {
            c.call(*engine);
            ADD_FAILURE() << c.what << ": nothing thrown";
        } catch (const SyncEngine::EngineError& error) {
            // The exact error matters here: a call that got as far as the transport would fail in
            // some other way.
            EXPECT_EQ(error, SyncEngine::EngineError::offline()) << c.what;
        }
    }
    EXPECT_TRUE(server->requests.empty());
    EXPECT_FALSE(engine->networkBusy());
}

TEST_F(AccountRequestsTest, oddRepliesGiveTheirDefaults)
{
    // The 7 stands where a device object belongs. It must not shift or shorten the list, so two
    // devices are expected.
    server->answer("GET", "/devices", JSONValue::parse(R"({"devices":[{"id":"d1","name":"Desk"},7]})"));
    const std::vector<Device> devices = blockOn(accounts::devices(*engine));
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0], (Device {"d1", "Desk", std::nullopt, std::nullopt}));
    EXPECT_EQ(devices[1], Device {}) << "a number stays in its place, empty";
    // Three ways to have no list: a field of the wrong type, a missing field and a reply that
    // isn't an object. None may throw.
    for (const char* reply : {R"({"devices":{}})", "{}", "null"}) {
        server->answer("GET", "/devices", JSONValue::parse(QByteArray(reply)));
        EXPECT_TRUE(blockOn(accounts::devices(*engine)).empty()) << reply;
    }

    // The same rule as for devices, with the odd element first: the valid event keeps its second
    // place, and its absent fields read as empty strings.
    server->answer("GET", "/security_events", JSONValue::parse(R"({"events":["x",{"id":"e1","kind":"sign_in"}]})"));
    const std::vector<SecurityEvent> events = blockOn(accounts::securityEvents(*engine));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], SecurityEvent {});
    EXPECT_EQ(events[1], (SecurityEvent {"e1", "sign_in", "", ""}));

    const QString me = QStringLiteral("/users/") + kMe;
    // A number is not turned into the text "5"; it counts as no code.
    server->answer("POST", me + "/sign_in_code", JSONValue::parse(R"({"code":5})"));
    EXPECT_EQ(blockOn(accounts::signInCode(*engine)), QString());
    // The two fields fall back differently: the absent email becomes an empty string, the null
    // code no value.
    server->answer("POST", me + "/deletion_code", JSONValue::parse(R"({"dev_code":null})"));
    const DeletionCode deletion = blockOn(accounts::requestAccountDeletion(*engine));
    EXPECT_EQ(deletion.email, QString());
    EXPECT_EQ(deletion.devCode, std::nullopt);
    server->answer("POST", me + "/deletion_code", JSONValue::parse(R"({"email":"a@x.org","dev_code":"777"})"));
    EXPECT_EQ(blockOn(accounts::requestAccountDeletion(*engine)).devCode, QStringLiteral("777"));
    server->answer("POST", me + "/emails", JSONValue::object({}));
    EXPECT_EQ(blockOn(accounts::addAccountEmail(*engine, "b@x.org")), std::nullopt);
    server->answer("POST", me + "/emails", JSONValue::parse(R"({"link":"https://x.org/l"})"));
    EXPECT_EQ(blockOn(accounts::addAccountEmail(*engine, "b@x.org")), QStringLiteral("https://x.org/l"));
    // Fields are read independently, so the unusable code doesn't take the message with it.
    server->answer("POST", me + "/email_code", JSONValue::parse(R"({"dev_code":1,"message":"Sent"})"));
    const EmailCode code = blockOn(accounts::requestEmailCode(*engine, "b@x.org"));
    EXPECT_EQ(code.devCode, std::nullopt);
    EXPECT_EQ(code.message, QStringLiteral("Sent"));
    // The fractional maximum is cut to a whole number, 2.5 to 2.
    server->answer("GET", me + "/emails", JSONValue::parse(R"({"emails":[{"email":"a@x.org","main":true}],"max":2.5})"));
    EXPECT_EQ(blockOn(accounts::accountEmails(*engine)), (AccountEmails {{{"a@x.org", true}}, 2, false}));
    // Includes a key no client type knows and an array of mixed types, since the export has to
    // come back exactly as received.
    const JSONValue exported = JSONValue::parse(R"({"lists":[{"id":"l1"}],"odd":[1,"x"]})");
    server->answer("GET", "/export", exported);
    EXPECT_EQ(blockOn(accounts::exportAccount(*engine)), exported);
}

TEST_F(AccountRequestsTest, aRefusedCallIsThrownWithTheTurnFreeAndNoWalk)
{
    const QString me = QStringLiteral("/users/") + kMe;
    // A refusal of the request itself, unlike the failing walks above: the change wasn't made, so
    // there is nothing to fetch.
    server->answerStatus("POST", me + "/email", 422, JSONValue::parse(R"({"error":"wrong_code"})"));
    try {
        blockOn(accounts::addEmail(*engine, "a@x.org", "1"));
        ADD_FAILURE() << "nothing thrown";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.status(), 422);
    }
    // A walk would have added a GET of /root as a second request.
    EXPECT_EQ(server->requests.size(), 1u) << "nothing walked";
    EXPECT_FALSE(engine->networkBusy());
}

TEST_F(AccountRequestsTest, renamingWithTheUserRowPresentQueuesOneChangeAndSendsNothing)
{
    // With the row in place, renaming skips its walk and touches only the store.
    put(UserRecord(kMe, 4, std::nullopt, QStringLiteral("ann"), QStringLiteral("ann@x.org")));
    blockOn(accounts::renameNewAccount(*engine, QStringLiteral(" Ann B ")));
    // A second rename before any push joins the change already queued: the last name wins and one
    // entry remains.
    blockOn(accounts::renameNewAccount(*engine, QStringLiteral("Ann")));
    EXPECT_TRUE(server->requests.empty());
    EXPECT_EQ(store->fetch<UserRecord>(kMe)->name, QStringLiteral("Ann")) << "stored as given";
    EXPECT_TRUE(store->pending(EntityType::user, kMe).has_value());
    EXPECT_EQ(store->allPending().size(), 1u);
}

TEST_F(AccountRequestsTest, renamingWithoutTheUserRowWalksAndAFailedWalkWritesNothing)
{
    // The missing row forces a walk, which stops at the root. The exception leaves the coroutine
    // before its write, so neither a row nor a change appears.
    server->answerStatus("GET", "/root", 503);
    EXPECT_THROW(blockOn(accounts::renameNewAccount(*engine, QStringLiteral("Ann"))), ApiError);
    EXPECT_FALSE(store->hasPending());
    EXPECT_FALSE(store->fetch<UserRecord>(kMe));

    // Offline, the sync returns without an error, so the rename goes on to its write and fails
    // there for want of the row.
    engine->setOffline(true);
    try {
        blockOn(accounts::renameNewAccount(*engine, QStringLiteral("Ann")));
        ADD_FAILURE() << "nothing thrown";
    } catch (const SyncEngine::EngineError& error) {
        EXPECT_EQ(error, SyncEngine::EngineError::notFound(kMe)) << "the row is still missing";
    }
    EXPECT_FALSE(store->hasPending());
}

} // namespace
} // namespace tf::testing
