/*
 * Tests the sign-in calls that return a SignedIn, the start of Apple's web sign-in and the wording
 * of the server choice. The reading tests feed JSON straight to SignedIn::fromReply, while the
 * request tests go through a scripted local server and compare both the sent body and the returned
 * value. The web sign-in tests need no server, because startAppleWeb only builds an address and a
 * verifier.
 */
#include "core/net/EmailAuth.h"
#include "core/net/ServerChoice.h"
#include "core/net/SignedIn.h"

#include "core/net/ApiError.h"
#include "platform/async/Blocking.h"
#include "testing/ScriptedHttpServer.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QUrlQuery>

#include <algorithm>
#include <array>
#include <vector>

namespace tf {
namespace {

class SignedInTest : public ::testing::Test {
protected:
    QUrl base() const { return server.url(QStringLiteral("/base/")); }
    // Valid only after a request has reached the server, since it reads the last recorded one.
    const ScriptedHttpServer::Request& last() const { return server.requests.back(); }
    JSONValue lastJson() const { return JSONValue::parse(last().body); }

    ScriptedHttpServer server;
};

// The token and the user id decide between a result and an error; the other members can be absent
// or wrong without failing the sign-in.
TEST(SignedInReadingTest, readsTheSessionStrictlyAndTheRestLeniently)
{
    struct Case {
        const char* reply;
        std::optional<QString> email;
        bool newAccount;
        std::optional<QString> name;
    };
    // Null and wrongly typed members read like absent ones, so "new_account":"true" stays false.
    // Empty text is different: it is a string, so it is kept as a present but empty value.
    const Case read[] = {
        {R"({"token":"t","user_id":"u"})", std::nullopt, false, std::nullopt},
        {R"({"token":"t","user_id":"u","email":"a@x.org","new_account":true,"name":"Ann","extra":1})", "a@x.org", true,
         "Ann"},
        {R"({"token":"t","user_id":"u","email":null,"new_account":"true","name":5})", std::nullopt, false,
         std::nullopt},
        {R"({"token":"t","user_id":"u","email":"","name":""})", QString(), false, QString()},
    };
    for (const Case& c : read) {
        const SignedIn signedIn = SignedIn::fromReply(JSONValue::parse(QByteArray(c.reply)));
        EXPECT_EQ(signedIn.session, (DevAuth::Session {"t", "u"})) << c.reply;
        EXPECT_EQ(signedIn.email, c.email) << c.reply;
        EXPECT_EQ(signedIn.newAccount, c.newAccount) << c.reply;
        EXPECT_EQ(signedIn.name, c.name) << c.reply;
    }

    // Besides missing or wrongly typed members, this covers replies that are not objects at all.
    // They must end in the same ApiError and not in a JSON error.
    const char* failing[] = {R"({"token":"t"})", R"({"user_id":"u"})", R"({"token":5,"user_id":"u"})",
                             R"({"token":"t","user_id":null})", "null", "[]", R"("token")"};
    for (const char* reply : failing) {
        try {
            SignedIn::fromReply(JSONValue::parse(QByteArray(reply)));
            ADD_FAILURE() << reply;
        } catch (const ApiError& error) {
            EXPECT_EQ(error.status(), 500) << reply;
            // The caller can still look at what the server sent, even when it was null or an
            // array.
            EXPECT_EQ(error.body(), JSONValue::parse(QByteArray(reply))) << "the whole reply is kept";
        }
    }
}

TEST(SignedInReadingTest, suggestsANameFromTheServersNameOnly)
{
    const SignedIn named {{"t", "u"}, QStringLiteral("jane.doe@x.org"), true, QStringLiteral("jane doe")};
    EXPECT_EQ(named.suggestedName(), QStringLiteral("Jane Doe"));
    // The address would yield a plausible name, so an empty result proves that it was not used as
    // a source.
    const SignedIn unnamed {{"t", "u"}, QStringLiteral("jane.doe@x.org"), true, std::nullopt};
    EXPECT_EQ(unnamed.suggestedName(), QString()) << "never from the address";
    // A name can be present and still give no suggestion; the guess rejects this one.
    const SignedIn odd {{"t", "u"}, std::nullopt, true, QStringLiteral("support")};
    EXPECT_EQ(odd.suggestedName(), QString());
}

// Spaces around addresses, codes, tokens and names must arrive untouched, so trimming is left to
// the caller. An empty device is sent and an absent one is left out, while an empty name is left
// out for Apple sign-in.
TEST_F(SignedInTest, signInRequestsSendTheirValuesAsGiven)
{
    // One reply serves all the cases, since they differ in the request and not in the answer.
    server.replyAlways({200, R"({"token":"t","user_id":"u","new_account":true,"name":"ann"})"});
    struct Case {
        const char* what;
        std::function<SignedIn()> call;
        const char* target;
        JSONValue body;
    };
    // Copied into the lambdas, which run later in the loop below.
    const QUrl url = base();
    const std::vector<Case> cases {
        {"code, empty device", [url] { return blockOn(EmailAuth::verifyCode(url, " A@x.org ", " 12 ", QString())); },
         "/base/api/sign_in/verify", JSONValue::object({{"email", " A@x.org "}, {"code", " 12 "}, {"device", ""}})},
        {"code, no device", [url] { return blockOn(EmailAuth::verifyCode(url, "a@x.org", "1", std::nullopt)); },
         "/base/api/sign_in/verify", JSONValue::object({{"email", "a@x.org"}, {"code", "1"}})},
        {"token, empty name, no device",
         [url] { return blockOn(EmailAuth::appleSignIn(url, " tok ", QString(), std::nullopt)); },
         "/base/api/sign_in/apple", JSONValue::object({{"identity_token", " tok "}})},
        {"token, name and device",
         [url] { return blockOn(EmailAuth::appleSignIn(url, "tok", QStringLiteral(" Ann "), QStringLiteral("Desk"))); },
         "/base/api/sign_in/apple", JSONValue::object({{"identity_token", "tok"}, {"name", " Ann "}, {"device", "Desk"}})},
        {"web code", [url] { return blockOn(EmailAuth::finishAppleWebSignIn(url, "c1", "v1")); },
         "/base/api/sign_in/apple/web", JSONValue::object({{"code", "c1"}, {"verifier", "v1"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SignedIn signedIn = c.call();
        EXPECT_TRUE(signedIn.newAccount);
        // The reply says "ann", so the capital letter comes from the guess.
        EXPECT_EQ(signedIn.suggestedName(), QStringLiteral("Ann"));
        EXPECT_EQ(last().method, "POST");
        EXPECT_EQ(last().target, c.target);
        EXPECT_EQ(last().headers.count("authorization"), 0u);
        EXPECT_EQ(lastJson(), c.body);
    }
}

// Two result types meet here. finishAppleWebSignIn keeps an absent email as nullopt, while
// finishAppleWeb turns it into empty text, so a caller of the latter cannot tell absent from
// empty.
TEST_F(SignedInTest, webAndGuestSessionsGiveTheAddressOrEmptyText)
{
    server.replyAlways({200, R"({"token":"t","user_id":"u"})"});
    EXPECT_EQ(blockOn(EmailAuth::finishAppleWebSignIn(base(), "c", "v")).email, std::nullopt);
    const EmailAuth::AppleSignIn web = blockOn(EmailAuth::finishAppleWeb(base(), "c", "v"));
    EXPECT_EQ(web.session, (DevAuth::Session {"t", "u"}));
    EXPECT_EQ(web.email, QString());

    server.replyAlways({200, R"({"token":"t","user_id":"u","email":"guest-1@guest.invalid"})"});
    EXPECT_EQ(blockOn(EmailAuth::tryWithoutAccount(base(), std::nullopt)).email, "guest-1@guest.invalid");
    EXPECT_EQ(last().target, "/base/api/try");
    // With nothing to send the body is still a JSON object, not an empty body.
    EXPECT_EQ(lastJson(), JSONValue::object({})) << "no device, an empty object";
    blockOn(EmailAuth::tryWithoutAccount(base(), QString()));
    EXPECT_EQ(lastJson(), JSONValue::object({{"device", ""}}));

    // One reply lacks the user id and the other has a number as its token; both calls must refuse
    // them although the status is 200.
    for (const char* reply : {R"({"token":"t"})", R"({"user_id":"u","token":1})"}) {
        server.replyAlways({200, reply});
        EXPECT_THROW(blockOn(EmailAuth::finishAppleWeb(base(), "c", "v")), ApiError) << reply;
        EXPECT_THROW(blockOn(EmailAuth::tryWithoutAccount(base(), std::nullopt)), ApiError) << reply;
    }
    // Guests being switched off on the server reaches the caller as the server's own status, not
    // as the 500 used for unreadable replies.
    server.replyAlways({403, R"({"error":"guests_off"})"});
    try {
        blockOn(EmailAuth::tryWithoutAccount(base(), std::nullopt));
        ADD_FAILURE() << "nothing thrown";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.status(), 403);
    }
}

// Asking for the options never throws in these cases: whatever goes wrong, the result is that
// nothing is offered. The sign-in screen can therefore call it without handling errors.
TEST_F(SignedInTest, optionsAreOfferedOnlyByAPlainSuccess)
{
    struct Case {
        int status;
        const char* body;
        bool tryIt;
        bool appleWeb;
    };
    // An option needs status 200 and a real JSON true. The 201 row has the right body but the
    // wrong status, and in the second row "yes" and 1 are not accepted as true. The options are
    // read separately, so one can be offered without the other.
    const Case cases[] = {
        {200, R"({"try_without_account":true,"apple_web":true})", true, true},
        {200, R"({"try_without_account":"yes","apple_web":1})", false, false},
        {200, R"({"apple_web":true})", false, true},
        {201, R"({"try_without_account":true,"apple_web":true})", false, false},
        {204, "", false, false},
        {500, R"({"try_without_account":true})", false, false},
        {200, "not json", false, false},
        {200, "[true]", false, false},
    };
    for (const Case& c : cases) {
        server.replyAlways({c.status, c.body});
        const EmailAuth::SignInOptions options = blockOn(EmailAuth::signInOptions(base()));
        EXPECT_EQ(options.tryIt, c.tryIt) << c.status << " " << c.body;
        EXPECT_EQ(options.appleWeb, c.appleWeb) << c.status << " " << c.body;
        // The shorter call must agree with the tryIt member of the full one for the same reply.
        EXPECT_EQ(blockOn(EmailAuth::offersTrying(base())), c.tryIt);
    }
    EXPECT_EQ(last().method, "GET");
    EXPECT_EQ(last().target, "/base/api/sign_in/options");

    QTcpServer closed;
    // The port is taken from the system and given back, so nothing answers there.
    closed.listen(QHostAddress::LocalHost, 0);
    const QUrl nobody(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();
    // The first address fails at the connection and the second is refused as plain http to another
    // machine. Other calls throw for these; this one reports no options.
    for (const QUrl& url : {nobody, QUrl(QStringLiteral("http://sign-in.example.org"))}) {
        const EmailAuth::SignInOptions options = blockOn(EmailAuth::signInOptions(url));
        EXPECT_FALSE(options.tryIt || options.appleWeb) << url.toString().toStdString();
    }
}

TEST(AppleWebStartTest, theProofKeyMatchesTheStandardsExample)
{
    // The example pair of RFC 7636, appendix B.
    EXPECT_EQ(EmailAuth::proofChallenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
              QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    const std::array<std::uint8_t, 32> octets {116, 24, 223, 180, 151, 153, 224, 37, 79, 250, 96,
                                               125, 216, 173, 187, 186, 22, 212, 37, 77, 105, 214,
                                               191, 240, 91, 88, 5, 88, 83, 132, 141, 121};
    // Replaces the random source with fixed bytes, which makes the verifier and the whole address
    // predictable. The copy needs room for 32 bytes in the span it is given.
    const auto scripted = [&](std::span<std::uint8_t> bytes) { std::copy(octets.begin(), octets.end(), bytes.begin()); };
    const EmailAuth::AppleWebStart started =
        EmailAuth::startAppleWeb(QUrl(QStringLiteral("https://tf.example.org/base")), QStringLiteral("Desk"), scripted);
    // Base64url without padding turns 32 bytes into 43 characters: 256 bits at 6 bits a character
    // is 42.67, rounded up.
    EXPECT_EQ(started.verifier, QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"));
    // The address carries the challenge and not the verifier, which stays with the caller until
    // finishAppleWeb sends it. Here "/base" is kept in front of the path.
    EXPECT_EQ(started.start.toString(QUrl::FullyEncoded),
              QStringLiteral("https://tf.example.org/base/auth/apple?challenge=E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM&device=Desk"));
}

TEST(AppleWebStartTest, eachAttemptHasItsOwnVerifierAndTheDeviceArrivesIntact)
{
    // Characters with a meaning in a query, plus letters outside ASCII. Left unescaped, "&" would
    // start another item, "#" would cut the query off, and "%" could be read as the start of an
    // escape.
    const QString device = QStringLiteral("Ann's \"Mac\" & co = 100% + #1 \u00e9\u6771");
    const QUrl base(QStringLiteral("https://tf.example.org/"));
    const EmailAuth::AppleWebStart first = EmailAuth::startAppleWeb(base, device);
    const EmailAuth::AppleWebStart second = EmailAuth::startAppleWeb(base, device);
    // No random source is passed, so this uses the default one; two equal verifiers would mean
    // that attempts share their proof.
    EXPECT_NE(first.verifier, second.verifier);
    for (const EmailAuth::AppleWebStart& started : {first, second}) {
        const QUrlQuery query(started.start);
        const QString challenge = query.queryItemValue(QStringLiteral("challenge"), QUrl::FullyDecoded);
        for (const QString& key : {started.verifier, challenge}) {
            // The challenge has the same length as the verifier, because a SHA-256 digest is also
            // 32 bytes long.
            EXPECT_EQ(key.size(), 43);
            // The base64url alphabet: "+", "/" and "=" must not occur, so the keys need no
            // escaping in the address.
            EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](QChar c) {
                return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
            })) << key.toStdString();
        }
        EXPECT_EQ(challenge, EmailAuth::proofChallenge(started.verifier));
        EXPECT_EQ(started.start.path(), "/auth/apple");
        // Just the challenge and the device; a third item would mean that the device name was
        // split.
        EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 2);
        EXPECT_EQ(query.queryItemValue(QStringLiteral("device"), QUrl::FullyDecoded), device);
    }
}

// Without random bytes there must be no verifier at all, so the error has to reach the caller
// instead of a start address built from a predictable key.
TEST(AppleWebStartTest, aFailingRandomSourceStopsTheAttempt)
{
    const auto failing = [](std::span<std::uint8_t>) { throw RandomSourceError(QStringLiteral("no entropy")); };
    EXPECT_THROW(EmailAuth::startAppleWeb(QUrl(QStringLiteral("https://tf.example.org/")), "Desk", failing),
                 RandomSourceError);
}

// The summary names the host being signed in to, and is absent for the production server or when
// no usable host can be read. The label depends on the choice alone.
TEST(ServerChoiceWordingTest, summaryAndLabelSayWhereTheUserSignsIn)
{
    using C = ServerChoice;
    struct Case {
        C choice;
        QString other;
        std::optional<QString> summary;
        QString label;
    };
    const Case cases[] = {
        {C::production, "https://tf.example.org:8443", std::nullopt, QStringLiteral("Use another server\u2026")},
        {C::other, "https://tf.example.org:8443/base", QStringLiteral("Signing in to tf.example.org:8443"),
         QStringLiteral("Change Server\u2026")},
        {C::other, "https://tf.example.org", QStringLiteral("Signing in to tf.example.org"),
         QStringLiteral("Change Server\u2026")},
        {C::other, "http://::bad", std::nullopt, QStringLiteral("Change Server\u2026")},
        {C::other, "", std::nullopt, QStringLiteral("Change Server\u2026")},
        {C::thisMac, "", QStringLiteral("Signing in to 127.0.0.1:4780"), QStringLiteral("Change Server\u2026")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(C::summary(c.choice, c.other), c.summary) << c.other.toStdString();
        EXPECT_EQ(C::moreLabel(c.choice), c.label);
    }
    const std::optional<QUrl> staging = C::address(C::staging, QString());
    ASSERT_TRUE(staging);
    // The expected text is built from the address itself, so a new staging host needs no change
    // here.
    EXPECT_EQ(C::summary(C::staging, QString()), QStringLiteral("Signing in to ") + staging->host());
    EXPECT_EQ(C::moreLabel(C::staging), QStringLiteral("Change Server\u2026"));
}

} // namespace
} // namespace tf
