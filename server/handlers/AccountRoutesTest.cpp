/*
 * Drives the account routes over HTTP against a server started for each test, with clients that
 * hold a session and a socket. The tests cover the refusals, adding and removing addresses, a
 * guest's upgrade, linking an identity, and what changes outside development. Most use a
 * development server, whose replies hand back codes and links and which takes identity tokens of
 * the form "dev:" plus an address. Results are read back through the routes, the sockets and new
 * sign-ins, not from the database.
 */
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

namespace tf::server {
namespace {

using namespace testing;

void devServer(ServerOptions& o)
{
    o.dev = true;
}

// `rest` follows the account's id, as in "/emails"; an empty one gives the account's own path,
// used to delete it.
QString path(const SyncTestClient& who, const char* rest)
{
    return QStringLiteral("/users/") + who.userId + QString::fromLatin1(rest);
}

// Keeps the order the server lists them in, so comparisons check the order and the main mark as
// well as the addresses.
QStringList addressesOf(SyncTestClient& who)
{
    QStringList out;
    for (const JSONValue& e : items(who.get(path(who, "/emails")).body, "emails"))
        out << textAt(e, "email") + (at(e, "main") == JSONValue(true) ? QStringLiteral(" (main)") : QString());
    return out;
}

// The account message is a change without objects or revisions. It tells a client to look at its
// account again without moving its sync state.
bool isAccountMessage(const JSONValue& payload)
{
    return at(payload, "objects") == JSONValue(JSONValue::Array{}) && !payload.find(QStringLiteral("revisions"));
}

// Adds `email` to the account by the mailed code a development server hands back.
HttpResult addByCode(SyncTestClient& who, const QString& email)
{
    const HttpResult sent = who.post(path(who, "/email_code"), JSONValue::object({{"email", email}}));
    // Expected, not asserted, because an assertion that returns early can't stand in a function
    // with a result. After a refusal the second request still goes out, with an empty code.
    EXPECT_EQ(sent.status, 200) << sent.raw.toStdString();
    return who.post(path(who, "/email"), JSONValue::object({{"email", email}, {"code", textAt(sent.body, "dev_code")}}));
}

// Bo sends every request in the table. Paths built from Ann's id must stop at 403, whatever the
// body; those from his own id get past that check and meet the refusal of the route itself.
TEST(AccountRoutes, RefusalsOfEveryRoute)
{
    Harness h(devServer);
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    SyncTestClient bo(h, QStringLiteral("bo@example.org"));
    // This code is left unused until the table is done, then serves for the wrong tries.
    const HttpResult sent = ann.post(path(ann, "/email_code"), JSONValue::object({{"email", "ann2@example.org"}}));
    ASSERT_EQ(sent.status, 200);

    struct Case {
        const char* name;
        QString method;
        QString path;
        JSONValue body;
        int status;
        // Empty where just the status is compared.
        const char* error;
    };
    const JSONValue noBody = JSONValue::Object{};
    // The cases share one server and run in order. None may change an address, which the lists at
    // the end confirm for both accounts.
    const Case cases[] = {
        {"another's code", "POST", path(ann, "/email_code"), JSONValue::object({{"email", "x@example.org"}}), 403, ""},
        {"another's confirmation", "POST", path(ann, "/email"), JSONValue::object({{"email", "x@example.org"}, {"code", "1"}}), 403, ""},
        {"another's addresses", "GET", path(ann, "/emails"), noBody, 403, ""},
        {"another's link", "POST", path(ann, "/emails"), JSONValue::object({{"email", "x@example.org"}}), 403, ""},
        {"another's removal", "DELETE", path(ann, "/emails"), JSONValue::object({{"email", "ann@example.org"}}), 403, ""},
        {"another's identity", "POST", path(ann, "/apple_link"), JSONValue::object({{"identity_token", "dev:x@example.org"}}), 403, ""},
        {"another's deletion code", "POST", path(ann, "/deletion_code"), noBody, 403, ""},
        {"another's account", "DELETE", path(ann, ""), JSONValue::object({{"code", "123456"}}), 403, ""},
        {"not an address", "POST", path(bo, "/email_code"), JSONValue::object({{"email", "bo at home"}}), 422, "invalid_email"},
        {"a guest address", "POST", path(bo, "/emails"), JSONValue::object({{"email", "guest-1234abcd@guest.invalid"}}), 422,
            "invalid_email"},
        {"another account's address", "POST", path(bo, "/email_code"), JSONValue::object({{"email", "ANN@example.org"}}), 409,
            "email_taken"},
        {"one's own address", "POST", path(bo, "/emails"), JSONValue::object({{"email", "bo@example.org"}}), 409, "email_taken"},
        {"a code never sent", "POST", path(bo, "/email"), JSONValue::object({{"email", "bo2@example.org"}, {"code", "123456"}}), 422,
            "code_expired"},
        {"an address not on the account", "DELETE", path(bo, "/emails"), JSONValue::object({{"email", "ann@example.org"}}), 404,
            "not_found"},
        {"the only address", "DELETE", path(bo, "/emails"), JSONValue::object({{"email", "bo@example.org"}}), 422, "last_email"},
        {"a token that is no identity", "POST", path(bo, "/apple"), JSONValue::object({{"identity_token", "eyJ"}}), 400,
            "apple_unavailable"},
        {"a deletion without its code", "DELETE", path(bo, ""), JSONValue::object({{"code", "123456"}}), 422, "code_expired"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The status is expected, not asserted, so one failing case doesn't hide those after it.
        const HttpResult r = bo.send(c.method, c.path, c.body);
        EXPECT_EQ(r.status, c.status) << r.raw.toStdString();
        if (*c.error) {
            EXPECT_EQ(textAt(r.body, "error"), QString::fromLatin1(c.error));
        }
    }
    // Five wrong tries spend a code; the right one comes too late.
    for (int i = 0; i < 5; ++i) {
        // Each try carries seven characters, so it can't match by chance. All five are still
        // answered as wrong; the spent code shows at the next try.
        EXPECT_EQ(textAt(ann.post(path(ann, "/email"), JSONValue::object({{"email", "ann2@example.org"}, {"code", "000000x"}})).body,
                      "error"),
            QStringLiteral("wrong_code"));
    }
    // The right code, kept from the first request, is now refused like one that ran out.
    const JSONValue late = JSONValue::object({{"email", "ann2@example.org"}, {"code", textAt(sent.body, "dev_code")}});
    EXPECT_EQ(textAt(ann.post(path(ann, "/email"), late).body, "error"), QStringLiteral("code_expired"));
    // A reply without an "error" reads as an empty string, so this stands for success. Spent tries
    // for one address don't block a code for another.
    EXPECT_EQ(textAt(addByCode(ann, QStringLiteral("ann3@example.org")).body, "error"), QString());
    EXPECT_EQ(addressesOf(ann), (QStringList{"ann@example.org (main)", "ann3@example.org"}));
    EXPECT_EQ(addressesOf(bo), QStringList{"bo@example.org (main)"});
}

// Follows one account through a row of changes, each building on the last: an address by code, one
// by link, then the main one removed. The order counts, as the lists and the events at the end
// depend on it.
TEST(AccountRoutes, AddressesAreAddedSignedInWithAndRemoved)
{
    Harness h(devServer);
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    SyncTestClient bo(h, QStringLiteral("bo@example.org"));
    // A second session of the same account, with its own socket, to show that the message reaches
    // each of them.
    const JSONValue phone = h.signInByMail(QStringLiteral("ann@example.org"));
    TestSocket phoneSocket(TestSocket::url(h.base(), textAt(phone, "token").toUtf8()));
    phoneSocket.join(QStringLiteral("user:") + ann.userId);
    ann.socket();
    bo.socket();
    const std::int64_t rootBefore = ann.rootRevision();
    const QString topic = QStringLiteral("user:") + ann.userId;

    // Typed in mixed case and found in lower case in every later check, so the stored form is the
    // normalised one.
    ASSERT_EQ(addByCode(ann, QStringLiteral("Ann.Work@Example.org")).status, 200);
    const auto message = ann.nextChange();
    ASSERT_TRUE(message);
    EXPECT_TRUE(isAccountMessage(*message)) << message->serialize().toStdString();
    // After nextChange has returned the message, Ann's socket reports no more on the topic, while
    // the phone's, not read so far, reports exactly one.
    EXPECT_EQ(ann.socket().pushesSoFar(topic, QStringLiteral("change")), 0);
    EXPECT_EQ(phoneSocket.pushesSoFar(topic, QStringLiteral("change")), 1);
    // An address beside the main one isn't a synced record, so the root revision must not move.
    EXPECT_EQ(ann.rootRevision(), rootBefore);

    // Either address signs in to the same account; invitations find it too.
    const JSONValue byWork = h.signInByMail(QStringLiteral("ann.work@example.org"));
    EXPECT_EQ(textAt(byWork, "user_id"), ann.userId);
    // The reply gives the main address, not the one used to sign in.
    EXPECT_EQ(textAt(byWork, "email"), QStringLiteral("ann@example.org"));
    EXPECT_EQ(at(byWork, "new_account"), JSONValue(false));

    // A mailed link adds an address once; its page says so.
    const HttpResult linked = ann.post(path(ann, "/emails"), JSONValue::object({{"email", "ann@home.example"}}));
    ASSERT_EQ(linked.status, 200) << linked.raw.toStdString();
    const QString link = textAt(linked.body, "link");
    EXPECT_TRUE(link.startsWith(QStringLiteral("/email_links/")));
    // The mail has the full link with the server's base in front; the reply has the path alone.
    EXPECT_TRUE(h.lastMail().contains(h.base() + link));
    // Opened without a session: the link itself is enough to add the address.
    const HttpResult opened = h.request(QStringLiteral("GET"), link);
    EXPECT_EQ(opened.status, 200);
    EXPECT_TRUE(opened.raw.contains("ann@home.example is now an address of your account"));
    // The link is used up by its first opening.
    EXPECT_EQ(h.request(QStringLiteral("GET"), link).status, 404);
    EXPECT_EQ(addressesOf(ann), (QStringList{"ann@example.org (main)", "ann.work@example.org", "ann@home.example"}));

    // Removing the main address promotes the next, on the user row too.
    ASSERT_EQ(ann.send(QStringLiteral("DELETE"), path(ann, "/emails"), JSONValue::object({{"email", "ann@example.org"}})).status, 200);
    EXPECT_EQ(addressesOf(ann), (QStringList{"ann.work@example.org (main)", "ann@home.example"}));
    // The user row is what others see of the account, so its "email" has to follow the promoted
    // address.
    EXPECT_EQ(textAt(object(ann.get(QStringLiteral("/user"))), "email"), QStringLiteral("ann.work@example.org"));
    // The removed address belongs to no account any more, so signing in with it starts a new one.
    EXPECT_EQ(at(h.signInByMail(QStringLiteral("ann@example.org")), "new_account"), JSONValue(true));

    // A link to an address another account took meanwhile adds nothing.
    const QString late = textAt(ann.post(path(ann, "/emails"), JSONValue::object({{"email", "cal@example.org"}})).body, "link");
    // This sign-in creates an account with the address between the mailing and the opening of the
    // link, so the address has to be checked again when the link is opened.
    h.signInByMail(QStringLiteral("cal@example.org"));
    const HttpResult taken = h.request(QStringLiteral("GET"), late);
    EXPECT_EQ(taken.status, 409);
    EXPECT_TRUE(taken.raw.contains("Another account uses that address"));

    QStringList kinds;
    for (const JSONValue& e : items(ann.get(QStringLiteral("/security_events")).body, "events"))
        kinds << textAt(e, "kind");
    EXPECT_EQ(kinds.mid(0, 3), (QStringList{"email_removed", "email_added", "sign_in"}));
    // Bo shares nothing with Ann, and none of this reaches his topic.
    EXPECT_EQ(bo.socket().pushesSoFar(QStringLiteral("user:") + bo.userId, QStringLiteral("change")), 0);
}

// A guest can become a full account in two ways, and both must end alike: one main address, one
// change of the user row, then the account message.
TEST(AccountRoutes, AGuestTakesItsFirstAddressAndIdentity)
{
    Harness h(devServer);
    struct Case {
        const char* name;
        // The step that differs between the cases; it is run on a fresh guest each time.
        std::function<HttpResult(SyncTestClient&)> upgrade;
        const char* email;
        bool apple;
    };
    const Case cases[] = {
        {"by code", [](SyncTestClient& g) { return addByCode(g, QStringLiteral("gus@example.org")); }, "gus@example.org", false},
        {"by identity",
            [](SyncTestClient& g) {
                return g.post(path(g, "/apple"), JSONValue::object({{"identity_token", "dev:gia@example.org"}, {"name", "Gia"}}));
            },
            "gia@example.org", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts a guest account and returns its session token and id, from which the client is
        // built without a sign-in.
        const JSONValue tried = h.post(QStringLiteral("/api/try"), JSONValue::Object{}).body;
        SyncTestClient guest(h, textAt(tried, "token").toUtf8(), textAt(tried, "user_id"));
        // The guest's placeholder address isn't listed.
        EXPECT_TRUE(items(guest.get(path(guest, "/emails")).body, "emails").empty());
        // Opened before the upgrade, so both messages below are caught.
        guest.socket();
        const HttpResult r = c.upgrade(guest);
        ASSERT_EQ(r.status, 200) << r.raw.toStdString();
        EXPECT_EQ(addressesOf(guest), QStringList{QString::fromLatin1(c.email) + QStringLiteral(" (main)")});
        EXPECT_EQ(at(guest.get(path(guest, "/emails")).body, "apple"), JSONValue(c.apple));
        // The user row changes for everyone who sees it, then the account message follows.
        const auto rowChange = guest.nextChange();
        ASSERT_TRUE(rowChange);
        // Here the row itself changes, unlike for a further address, because the first real one
        // replaces the placeholder in "email".
        EXPECT_EQ(textAt(items(*rowChange, "objects").front(), "email"), QString::fromLatin1(c.email));
        const auto account = guest.nextChange();
        ASSERT_TRUE(account);
        EXPECT_TRUE(isAccountMessage(*account));
    }
    // The identity signs in to the account it was linked to.
    const JSONValue apple = h.post(QStringLiteral("/api/sign_in/apple"), JSONValue::object({{"identity_token", "dev:gia@example.org"}})).body;
    EXPECT_EQ(textAt(apple, "email"), QStringLiteral("gia@example.org"));
    EXPECT_EQ(textAt(apple, "name"), QStringLiteral("Gia"));
    EXPECT_EQ(at(apple, "new_account"), JSONValue(false));
}

// Covers accounts that already have an address: linking, repeating it, the clash with another
// account, and a sign-in that links by itself.
TEST(AccountRoutes, LinkingAnIdentity)
{
    Harness h(devServer);
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    SyncTestClient bo(h, QStringLiteral("bo@example.org"));
    ann.socket();
    const std::int64_t rootBefore = ann.rootRevision();
    // The identity's address is deliberately not Ann's, which shows below that linking leaves a
    // full account's addresses alone.
    const JSONValue token = JSONValue::object({{"identity_token", "dev:ann@icloud.example"}});
    ASSERT_EQ(ann.post(path(ann, "/apple_link"), token).status, 200);
    const auto message = ann.nextChange();
    ASSERT_TRUE(message);
    EXPECT_TRUE(isAccountMessage(*message));
    EXPECT_EQ(ann.rootRevision(), rootBefore);
    EXPECT_EQ(at(ann.get(path(ann, "/emails")).body, "apple"), JSONValue(true));
    EXPECT_EQ(addressesOf(ann), QStringList{"ann@example.org (main)"});

    EXPECT_EQ(ann.post(path(ann, "/apple_link"), token).status, 200); // again: nothing changes
    const HttpResult taken = bo.post(path(bo, "/apple_link"), token);
    EXPECT_EQ(taken.status, 409);
    EXPECT_EQ(textAt(taken.body, "error"), QStringLiteral("apple_taken"));

    const JSONValue signedIn = h.post(QStringLiteral("/api/sign_in/apple"), token).body;
    EXPECT_EQ(textAt(signedIn, "user_id"), ann.userId);
    // A first sign-in by the identity of an address links it to that address's account.
    const JSONValue byAddress
        = h.post(QStringLiteral("/api/sign_in/apple"), JSONValue::object({{"identity_token", "dev:bo@example.org"}})).body;
    // Bo's own attempt was refused above, so it is this sign-in that links him, by the matching
    // address.
    EXPECT_EQ(textAt(byAddress, "user_id"), bo.userId);
    EXPECT_EQ(at(bo.get(path(bo, "/emails")).body, "apple"), JSONValue(true));
}

TEST(AccountRoutes, DevelopmentPartsOnlyOnADevelopmentServer)
{
    // Started without devServer, so the development options keep their defaults.
    Harness h;
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    const HttpResult code = ann.post(path(ann, "/email_code"), JSONValue::object({{"email", "ann2@example.org"}}));
    EXPECT_EQ(code.status, 200);
    // The request succeeds as before; what differs is that the code is found in the mail and not
    // in the reply.
    EXPECT_FALSE(code.body.find(QStringLiteral("dev_code")));
    EXPECT_TRUE(h.lastMail().contains(QStringLiteral("To: ann2@example.org")));
    const HttpResult link = ann.post(path(ann, "/emails"), JSONValue::object({{"email", "ann3@example.org"}}));
    EXPECT_EQ(link.status, 200);
    EXPECT_FALSE(link.body.find(QStringLiteral("link")));
    const HttpResult deletion = ann.post(path(ann, "/deletion_code"), JSONValue::Object{});
    EXPECT_EQ(textAt(deletion.body, "email"), QStringLiteral("ann@example.org"));
    EXPECT_FALSE(deletion.body.find(QStringLiteral("dev_code")));
    for (const char* route : {"/apple", "/apple_link"}) {
        // The "dev:" form is refused here on both paths, even with the caller's own address in it.
        const HttpResult r = ann.post(path(ann, route), JSONValue::object({{"identity_token", "dev:ann@example.org"}}));
        EXPECT_EQ(r.status, 400);
        EXPECT_EQ(textAt(r.body, "error"), QStringLiteral("apple_unavailable"));
    }
    // The code in the mail works all the same.
    const QString mailed = h.lastMail().section(QStringLiteral("account is "), 1).left(6);
    EXPECT_EQ(ann.send(QStringLiteral("DELETE"), path(ann, ""), JSONValue::object({{"code", mailed}})).status, 200);
}

} // namespace
} // namespace tf::server
