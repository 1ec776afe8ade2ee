/*
 * Exercises the browser sign-in from both ends: raw requests play the browser on /auth/apple, and
 * finish plays the app trading code and verifier. One test follows a sign-in through to the
 * account and device it creates, then tries codes that must fail. The other runs a table of
 * cancelled, malformed and production requests and checks where each sends the browser.
 */
#include "testing/server/RawHttp.h"
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

namespace tf::server {
namespace {

using namespace testing;

// The example pair of RFC 7636, appendix B.
const QString verifier = QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
const QString challenge = QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");

// Returns the response as sent, so a redirect to the app's own scheme can be inspected. If no
// response comes, a default RawResponse makes the caller's expectations fail.
RawResponse exchange(Harness& h, const QByteArray& method, const QByteArray& target, const QByteArray& form = {})
{
    RawHttp raw(h.server().port());
    QByteArray request = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!form.isEmpty())
        request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + QByteArray::number(form.size()) + "\r\n";
    raw.send(request + "\r\n" + form);
    return raw.next().value_or(RawResponse{});
}

QString location(const RawResponse& r)
{
    for (const QByteArray& line : r.head.split('\n')) {
        // Header names ignore case, hence the lowered copy; the value is cut from the original
        // line, past the nine characters of "location:", because the code in it is case-sensitive.
        if (line.toLower().startsWith("location:"))
            return QString::fromUtf8(line.mid(9).trimmed());
    }
    // Empty when there is no such header, which the bad-address case relies on.
    return {};
}

QByteArray formFor(const QString& email, const char* action = "continue", const QString& forChallenge = challenge)
{
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("challenge"), forChallenge);
    q.addQueryItem(QStringLiteral("device"), QStringLiteral("Ann's Mac"));
    // addQueryItem expects encoded text, so the address is encoded first; a "+" or "&" in it would
    // otherwise read as form syntax.
    q.addQueryItem(QStringLiteral("email"), QString::fromLatin1(QUrl::toPercentEncoding(email)));
    q.addQueryItem(QStringLiteral("action"), QString::fromLatin1(action));
    return q.toString(QUrl::FullyEncoded).toUtf8();
}

// The one-time code the browser is sent back with.
QString codeFor(Harness& h, const QString& email)
{
    const RawResponse r = exchange(h, "POST", "/auth/apple", formFor(email));
    EXPECT_EQ(r.status, 302);
    const QString back = location(r);
    EXPECT_TRUE(back.startsWith(QStringLiteral("tallyforge://auth/apple?code="))) << back.toStdString();
    return QUrlQuery(QUrl(back)).queryItemValue(QStringLiteral("code"));
}

// The default verifier fits the default challenge of formFor, so codeFor followed by finish
// succeeds without further arguments.
HttpResult finish(Harness& h, const QString& code, const QString& withVerifier = verifier)
{
    return h.post(QStringLiteral("/api/sign_in/apple/web"), JSONValue::object({{"code", code}, {"verifier", withVerifier}}));
}

TEST(WebSignIn, ThePageAsksForAnAddressAndTheVerifierSignsIn)
{
    FakeClock clock;
    // The clock is faked so that a code can be made to expire without waiting.
    Harness h([](ServerOptions& o) { o.dev = true; }, &clock);
    // The device decodes to "<b>Ann" and must come back in the hidden field as text, not as a tag.
    const RawResponse page = exchange(h, "GET", "/auth/apple?challenge=" + challenge.toUtf8() + "&device=%3Cb%3EAnn");
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("name=\"email\""));
    EXPECT_TRUE(page.body.contains("value=\"&lt;b&gt;Ann\""));
    EXPECT_FALSE(page.body.contains("<b>Ann"));

    // Typed with capitals, the address is expected back in lower case, as it was normalized before
    // being stored with the code.
    const HttpResult signedIn = finish(h, codeFor(h, QStringLiteral("Ann@Example.org")));
    ASSERT_EQ(signedIn.status, 200) << signedIn.raw.toStdString();
    EXPECT_EQ(textAt(signedIn.body, "email"), QStringLiteral("ann@example.org"));
    EXPECT_EQ(at(signedIn.body, "new_account"), JSONValue(true));
    SyncTestClient ann(h, textAt(signedIn.body, "token").toUtf8(), textAt(signedIn.body, "user_id"));
    // The name was given only in the browser's form; finding it here shows that it reached the
    // session by way of the stored row.
    EXPECT_EQ(textAt(items(ann.get(QStringLiteral("/devices")).body, "devices").front(), "name"), QStringLiteral("Ann's Mac"));
    EXPECT_EQ(at(ann.get(QStringLiteral("/users/") + ann.userId + QStringLiteral("/emails")).body, "apple"), JSONValue(true));

    struct Case {
        const char* name;
        // Run inside the loop rather than while the table is built, so each case gets a fresh
        // code, and the clock moves only when its case comes up.
        std::function<HttpResult()> attempt;
        const char* error;
    };
    const Case cases[] = {
        {"an unknown code", [&] { return finish(h, QStringLiteral("no-such-code")); }, "wrong_code"},
        {"a wrong verifier spends the code",
            [&] {
                const QString code = codeFor(h, QStringLiteral("ann@example.org"));
                // Keeps the first 42 characters and changes the last, so length and alphabet still
                // fit and only the hash differs. The second try uses the right verifier and still
                // fails, as the first one deleted the row.
                EXPECT_EQ(textAt(finish(h, code, verifier.left(42) + QLatin1Char('x')).body, "error"), QStringLiteral("wrong_code"));
                return finish(h, code);
            },
            "wrong_code"},
        {"a used code",
            [&] {
                const QString code = codeFor(h, QStringLiteral("ann@example.org"));
                EXPECT_EQ(finish(h, code).status, 200);
                return finish(h, code);
            },
            "wrong_code"},
        {"an expired code",
            [&] {
                const QString code = codeFor(h, QStringLiteral("ann@example.org"));
                // Exactly the lifetime of 600,000 ms: now equals expires_at, which already counts
                // as expired.
                clock.advance(std::chrono::minutes(10));
                return finish(h, code);
            },
            "code_expired"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResult r = c.attempt();
        EXPECT_EQ(r.status, 401) << r.raw.toStdString();
        EXPECT_EQ(textAt(r.body, "error"), QString::fromLatin1(c.error));
        EXPECT_FALSE(r.body.find(QStringLiteral("token")));
    }
}

TEST(WebSignIn, CancelAndBadInputGoBackWithAnError)
{
    struct Case {
        const char* name;
        bool dev;
        QByteArray method;
        QByteArray target;
        QByteArray form;
        int status;
        QString location;
    };
    // A well-formed start, so in the production case only the dev option can be what turns it
    // away.
    const QByteArray start = "/auth/apple?challenge=" + challenge.toUtf8() + "&device=Mac";
    const Case cases[] = {
        {"cancel", true, "POST", "/auth/apple", formFor({}, "cancel"), 302, "tallyforge://auth/apple?error=cancelled"},
        {"no challenge", true, "GET", "/auth/apple?device=Mac", {}, 302, "tallyforge://auth/apple?error=invalid_request"},
        {"a short challenge", true, "POST", "/auth/apple", formFor(QStringLiteral("ann@example.org"), "continue", challenge.left(20)),
            302, "tallyforge://auth/apple?error=invalid_request"},
        {"not an address", true, "POST", "/auth/apple", formFor(QStringLiteral("ann")), 422, {}},
        {"a production server's page", false, "GET", start, {}, 302, "tallyforge://auth/apple?error=unavailable"},
        {"a production server's form", false, "POST", "/auth/apple", formFor(QStringLiteral("ann@example.org")), 302,
            "tallyforge://auth/apple?error=unavailable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dev option is set when a server starts, so each case gets its own.
        Harness h([&](ServerOptions& o) { o.dev = c.dev; });
        const RawResponse r = exchange(h, c.method, c.target, c.form);
        EXPECT_EQ(r.status, c.status) << r.head.toStdString();
        // For the bad address both sides are empty: the form is shown again and the browser is not
        // sent back to the app.
        EXPECT_EQ(location(r), c.location);
        if (!c.dev) {
            // Any code will do: finish refuses before looking it up, hence 400 and not the 401 of
            // a wrong code.
            const HttpResult refused = finish(h, QStringLiteral("any"));
            EXPECT_EQ(refused.status, 400);
            EXPECT_EQ(textAt(refused.body, "error"), QStringLiteral("apple_unavailable"));
            EXPECT_EQ(at(h.request(QStringLiteral("GET"), QStringLiteral("/api/sign_in/options")).body, "apple_web"), JSONValue(false));
        }
    }
}

} // namespace
} // namespace tf::server
