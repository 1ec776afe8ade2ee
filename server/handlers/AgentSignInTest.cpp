/*
 * Plays both sides of a device sign-in: the program that registers a token and waits, and the
 * person who opens the code's page in a Browser and decides. Most of it runs on a FakeClock that
 * moves by advance alone, so the 25 seconds of a held wait and the 600 of a code are met to the
 * second. Before moving the clock past a held wait, a test makes sure that the server's timers are
 * already sleeping on it. The last two tests cover the pages' guards and limits, and raw
 * connections with a wait in front.
 */
#include "testing/server/AgentFixture.h"
#include "testing/server/ConnectBrowser.h"
#include "testing/server/RawHttp.h"

#include <QNetworkCookieJar>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tf::server {
namespace {

using namespace testing;

// Both tokens have the 43 characters asked for. The second ends in the two signs that base64url
// has in place of plus and slash.
const QString tokenA = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA1");
const QString tokenB = QStringLiteral("BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB-_");

// A wait sent, on a connection of its own, and not yet answered.
class Wait {
public:
    // Sends at once but doesn't block; the answer is noticed when the event loop runs.
    Wait(const QString& base, const QString& token)
    {
        QNetworkRequest req(QUrl(base + QStringLiteral("/api/sign_in/agent/wait")));
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        reply_ = nam_.post(req, JSONValue::object({{"token", token}}).serialize());
    }
    ~Wait() { reply_->deleteLater(); }
    bool answered() const { return reply_->isFinished(); }
    // Lets the event loop run a while without the clock moving.
    bool stillHeldAfterOtherWork(Harness& h)
    {
        // The other request keeps the event loop busy until its own reply is in, so an answer to
        // the wait would have had its chance to arrive.
        h.request(QStringLiteral("GET"), QStringLiteral("/api/sign_in/options"));
        return !answered();
    }
    QString status()
    {
        spinUntil([this] { return answered(); });
        // A body that isn't JSON reads as null, so the comparison in the test fails instead of the
        // parsing.
        return textAt(JSONValue::tryParse(reply_->readAll()).value_or(JSONValue()), "status");
    }

private:
    QNetworkAccessManager nam_;
    QNetworkReply* reply_;
};

struct SignInFixture {
    // The order of the members matters: the harness takes the clock's address, and Ann and the
    // agent are made through the harness. Destruction runs the other way round.
    FakeClock clock;
    Harness h{{}, &clock};
    SyncTestClient ann{h, QStringLiteral("ann@example.org")};
    MadeAgent agent = makeAgent(h, ann, JSONValue::object({{"name", "Scout"}}));

    // Registers the token and returns the code. The default agent text is not an agent's id, which
    // decides the order of the buttons on the page.
    QString start(const QString& token, const QString& agentText = QStringLiteral("scout"))
    {
        const HttpResult r = h.post(QStringLiteral("/api/sign_in/agent"),
            JSONValue::object({{"token", token}, {"agent", agentText}, {"device", "Build box"}}));
        EXPECT_EQ(r.status, 200) << r.raw.toStdString();
        EXPECT_EQ(at(r.body, "expires_in"), JSONValue(600));
        return textAt(r.body, "code");
    }
    // A wait the server holds by now: its connection's idle watch and its
    // own timer sleep on the clock.
    std::unique_ptr<Wait> held(const QString& token)
    {
        // Counted before the wait is sent, so the two new sleepers can be told from those already
        // there. Without this an advance could come before the wait's timer exists and pass it by.
        const std::size_t sleeping = clock.sleeperCount();
        auto wait = std::make_unique<Wait>(h.base(), token);
        EXPECT_TRUE(spinUntil([&] { return clock.sleeperCount() >= sleeping + 2; }));
        return wait;
    }
    // Shows whether the token works as an API token yet: 401 as long as nobody has allowed it.
    int apiStatus(const QString& token) { return h.request(QStringLiteral("GET"), QStringLiteral("/api/v1/user"), {}, token.toUtf8()).status; }
};

TEST(AgentSignIn, AllowAsAnAgentEndToEnd)
{
    SignInFixture f;
    // Names the agent by its id, so that its button comes first on the page.
    const QString code = f.start(tokenA, f.agent.id);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z]{4}-[A-Z]{4}$")).match(code).hasMatch());
    EXPECT_EQ(f.apiStatus(tokenA), 401);

    // Two waits held while other requests and the socket's heartbeats go on.
    EXPECT_EQ(f.h.post(QStringLiteral("/api/sign_in/agent"),
                      JSONValue::object({{"token", tokenA}, {"agent", "a"}, {"device", "d"}}))
                  .status,
        409); // a token registers once

    // Two waits held while other requests and the socket's heartbeats go on.
    const auto first = f.held(tokenA);
    // Two waits on one token, to see that a single decision answers both.
    const auto second = f.held(tokenA);
    EXPECT_TRUE(first->stillHeldAfterOtherWork(f.h));
    // The heartbeat shows that sockets are served as well while the waits are held.
    EXPECT_EQ(textAt(f.ann.socket().call(QStringLiteral("phoenix"), QStringLiteral("heartbeat"), JSONValue::Object{}), "status"),
        QStringLiteral("ok"));
    EXPECT_TRUE(second->stillHeldAfterOtherWork(f.h));

    Browser browser(f.h);
    // Without a session the code's address shows the form that mails a sign-in code, not the
    // decision.
    const Page signInPage = browser.get(QStringLiteral("/connect/") + code);
    EXPECT_EQ(signInPage.status, 200);
    EXPECT_TRUE(signInPage.html.contains(QStringLiteral("Send Code")));
    const Page decision = browser.signIn(code, QStringLiteral("ann@example.org"));
    ASSERT_EQ(decision.status, 200) << decision.html.toStdString();
    // The device text from the start request has to be on the page, so the person can tell which
    // program is asking.
    for (const char* text : {"Allow as me", "Allow as Scout", "Deny", "Build box"})
        EXPECT_TRUE(decision.html.contains(QString::fromLatin1(text))) << text;
    EXPECT_TRUE(decision.html.contains(code));
    // The agent the program named comes first.
    EXPECT_LT(decision.html.indexOf(QStringLiteral("Allow as Scout")), decision.html.indexOf(QStringLiteral("Allow as me")));

    TestSocket& annSocket = f.ann.socket();
    // Drops earlier pushes, so the change found below was caused by this decision.
    annSocket.received.clear();
    const Page allowed = browser.post(QStringLiteral("/connect/") + code,
        Browser::form({{"action", "allow"}, {"as", f.agent.id}, {"form_token", Browser::formToken(decision.html)}}));
    EXPECT_EQ(allowed.status, 200) << allowed.html.toStdString();
    const auto accountMessage = annSocket.waitForPush(QStringLiteral("user:") + f.ann.userId, QStringLiteral("change"));
    ASSERT_TRUE(accountMessage);
    // The message carries no objects: a new sign-in changes none of the account's records, yet the
    // account's clients have to hear of it.
    EXPECT_EQ(*accountMessage, JSONValue::object({{"objects", JSONValue::Array{}}}));
    EXPECT_EQ(first->status(), QStringLiteral("allowed"));
    EXPECT_EQ(second->status(), QStringLiteral("allowed"));
    // The token the program registered is now its API token, and it acts as the agent, not as Ann.
    const HttpResult me = f.h.request(QStringLiteral("GET"), QStringLiteral("/api/v1/user"), {}, tokenA.toUtf8());
    EXPECT_EQ(textAt(at(me.body, "object"), "id"), f.agent.id);
    // A wait after the end hears it at once; the code no longer opens a page.
    EXPECT_EQ(Wait(f.h.base(), tokenA).status(), QStringLiteral("allowed"));
    EXPECT_EQ(browser.get(QStringLiteral("/connect/") + code).status, 404);
    const JSONValue::Array signIns = items(agentAsListed(f.ann, f.agent.id), "sign_ins");
    // The sign-in from making the agent and the one just allowed.
    EXPECT_EQ(signIns.size(), 2u);
}

TEST(AgentSignIn, AllowAsMeDenyExpiryAndTheLongWait)
{
    SignInFixture f;
    Browser browser(f.h);
    const QString mine = f.start(tokenA);
    const Page decision = browser.signIn(mine, QStringLiteral("ann@example.org"));
    // Taken once and used for the second code further down too, so it belongs to the session and
    // not to one code.
    const QString formToken = Browser::formToken(decision.html);
    // The program named no agent by id, so the person's own button leads.
    EXPECT_LT(decision.html.indexOf(QStringLiteral("Allow as me")), decision.html.indexOf(QStringLiteral("Allow as Scout")));
    EXPECT_EQ(browser.post(QStringLiteral("/connect/") + mine, Browser::form({{"action", "allow"}, {"as", "me"}, {"form_token", formToken}})).status,
        200);
    const HttpResult me = f.h.request(QStringLiteral("GET"), QStringLiteral("/api/v1/user"), {}, tokenA.toUtf8());
    // Allowed as me, the token acts as Ann herself.
    EXPECT_EQ(textAt(at(me.body, "object"), "id"), f.ann.userId);

    const QString denied = f.start(tokenB);
    const auto held = f.held(tokenB);
    // One second short of the 25 a wait is held, so no answer may have come.
    f.clock.advance(std::chrono::seconds(24));
    EXPECT_TRUE(held->stillHeldAfterOtherWork(f.h));
    f.clock.advance(std::chrono::seconds(1));
    // At 24 + 1 = 25 seconds the wait ends with waiting, and the program has to ask again. The
    // sign-in itself is still open, which is why it can be denied next.
    EXPECT_EQ(held->status(), QStringLiteral("waiting"));
    EXPECT_EQ(browser.post(QStringLiteral("/connect/") + denied, Browser::form({{"action", "deny"}, {"form_token", formToken}})).status, 200);
    EXPECT_EQ(Wait(f.h.base(), tokenB).status(), QStringLiteral("denied"));
    // A denied token stays as useless as before the decision.
    EXPECT_EQ(f.apiStatus(tokenB), 401);

    // A wait that outlasts the code hears "expired" when it runs out.
    const QString late = f.start(QString(43, QLatin1Char('c')));
    f.clock.advance(std::chrono::seconds(590));
    // Sent 590 seconds into a life of 600. Only 10 are left, so the code runs out before the 25
    // seconds do.
    const auto expiring = f.held(QString(43, QLatin1Char('c')));
    f.clock.advance(std::chrono::seconds(10));
    EXPECT_EQ(expiring->status(), QStringLiteral("expired"));
    // A wait sent after the end gets the same word, not a 404: the token is still known.
    EXPECT_EQ(Wait(f.h.base(), QString(43, QLatin1Char('c'))).status(), QStringLiteral("expired"));
    EXPECT_EQ(browser.get(QStringLiteral("/connect/") + late).status, 404);

    struct Case {
        const char* name;
        JSONValue body;
        int status;
    };
    // The second token has the right length, 42 + 1 = 43, and fails for the plus alone. The third
    // row has a good token and fails for the missing device.
    const Case cases[] = {
        {"a short token", JSONValue::object({{"token", "abc"}, {"agent", "a"}, {"device", "d"}}), 422},
        {"a token with a plus", JSONValue::object({{"token", QString(42, QLatin1Char('a')) + "+"}, {"agent", "a"}, {"device", "d"}}), 422},
        {"no device text", JSONValue::object({{"token", QString(43, QLatin1Char('d'))}, {"agent", "a"}}), 422},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.h.post(QStringLiteral("/api/sign_in/agent"), c.body).status, c.status);
    }
    // Well formed but not registered, so 404; the malformed one below is 422.
    EXPECT_EQ(f.h.post(QStringLiteral("/api/sign_in/agent/wait"), JSONValue::object({{"token", QString(43, QLatin1Char('z'))}})).status, 404);
    EXPECT_EQ(f.h.post(QStringLiteral("/api/sign_in/agent/wait"), JSONValue::object({{"token", "short"}})).status, 422);
    // Neither the code nor the token may reach the log: the one opens the decision page, the other
    // has become an API token.
    for (const QString& line : f.h.logLines)
        EXPECT_FALSE(line.contains(mine) || line.contains(tokenA)) << line.toStdString();
}

TEST(AgentSignIn, ConnectPagesRefuseAndGuard)
{
    SignInFixture f;
    const QString code = f.start(tokenA);
    Browser signedIn(f.h);
    // The stranger's post below carries this valid form token, so its 403 can only come from the
    // missing session.
    const QString formToken = Browser::formToken(signedIn.signIn(code, QStringLiteral("ann@example.org")).html);
    Browser stranger(f.h); // no session: as a post from another site, which carries no cookie
    struct Case {
        const char* name;
        Browser* browser;
        QString method;
        QString path;
        QUrlQuery form;
        int status;
    };
    // None of the rows decides the sign-in, so the code stays open for the steps after the table.
    // Both the session and the form token are needed for an allow.
    const Case cases[] = {
        {"the code page", &signedIn, "GET", "/connect/" + code, {}, 200},
        {"the entry page", &stranger, "GET", "/connect", {}, 200},
        {"an allow without a session", &stranger, "POST", "/connect/" + code,
            Browser::form({{"action", "allow"}, {"as", "me"}, {"form_token", formToken}}), 403},
        {"a wrong form token", &signedIn, "POST", "/connect/" + code,
            Browser::form({{"action", "allow"}, {"as", "me"}, {"form_token", "forged"}}), 403},
        {"someone else's agent", &signedIn, "POST", "/connect/" + code,
            Browser::form({{"action", "allow"}, {"as", newId()}, {"form_token", formToken}}), 404},
        {"an unknown code", &signedIn, "GET", "/connect/ABCD-EFGH", {}, 404},
        {"a code of the wrong shape", &signedIn, "GET", "/connect/abcd", {}, 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A GET leaves the row's form unused.
        const Page p = c.method == QLatin1String("GET") ? c.browser->get(c.path) : c.browser->post(c.path, c.form);
        EXPECT_EQ(p.status, c.status) << p.html.toStdString();
        // Refusals must carry these headers too. They keep the page out of frames, where a click
        // on Allow could be drawn from someone who doesn't see it, and out of caches.
        EXPECT_EQ(p.header("X-Frame-Options"), QByteArray("DENY"));
        EXPECT_EQ(p.header("Cache-Control"), QByteArray("no-store"));
        EXPECT_TRUE(p.header("Content-Security-Policy").contains("frame-ancestors 'none'"));
    }
    EXPECT_EQ(f.apiStatus(tokenA), 401); // none of them allowed it

    // The session cookie is HttpOnly and SameSite=Strict.
    Browser fresh(f.h);
    QNetworkAccessManager raw;
    // The cookie comes with the redirect itself; if it were followed, the reply would show the
    // headers of the next page.
    raw.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    fresh.post(QStringLiteral("/connect/") + code, Browser::form({{"action", "send_code"}, {"email", "ann@example.org"}}));
    // The mailed code is the six characters after "code is ".
    const QString mailed = f.h.lastMail().section(QStringLiteral("code is "), 1).left(6);
    QNetworkRequest req(QUrl(f.h.base() + QStringLiteral("/connect/") + code));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    // Sent without the Browser helper, which gives access to the raw reply; the fields are the
    // same form fields that the page would post.
    QNetworkReply* reply = raw.post(req, Browser::form({{"action", "verify"}, {"email", "ann@example.org"}, {"code", mailed}})
                                             .toString(QUrl::FullyEncoded)
                                             .toUtf8());
    spinUntil([reply] { return reply->isFinished(); });
    // 303 makes the browser fetch the next page with GET, so a reload doesn't post the code again.
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 303);
    const QByteArray cookie = reply->rawHeader("Set-Cookie");
    EXPECT_TRUE(cookie.contains("HttpOnly") && cookie.contains("SameSite=Strict")) << cookie.toStdString();
    reply->deleteLater();

    // Starts per address are limited too, with the time to wait.
    HttpResult lastStart;
    // Stops at the first 429 or after 40 tries. Each token is 41 letters and two digits from 10 to
    // 49, so it has 43 characters and differs from the others; a repeated one would give 409
    // instead.
    for (int i = 0; i < 40 && lastStart.status != 429; ++i)
        lastStart = f.h.post(QStringLiteral("/api/sign_in/agent"),
            JSONValue::object({{"token", QString(41, QLatin1Char('e')) + QString::number(10 + i)}, {"agent", "a"}, {"device", "d"}}));
    EXPECT_EQ(lastStart.status, 429);
    EXPECT_GT(at(lastStart.body, "retry_after").intValue().value_or(0), 0);

    // Lookups per address are limited.
    int lastStatus = 0;
    // All 40 lookups run and the last one must be refused, so the test doesn't depend on the exact
    // limit. These loops come last because they use up what the address is allowed.
    for (int i = 0; i < 40; ++i)
        lastStatus = stranger.get(QStringLiteral("/connect/") + code).status;
    EXPECT_EQ(lastStatus, 429);
}

TEST(AgentSignIn, AHeldWaitKeepsItsConnectionAndWhatFollowsInOrder)
{
    // Declared before the harness, which keeps a pointer to it.
    FakeClock clock;
    // A connection idle for 5 s is closed, unless a wait holds it.
    Harness h([](ServerOptions& o) { o.httpTimeout = std::chrono::seconds(5); }, &clock);
    const QByteArray start = JSONValue::object({{"token", tokenA}, {"agent", "a"}, {"device", "d"}}).serialize();
    ASSERT_EQ(h.request(QStringLiteral("POST"), QStringLiteral("/api/sign_in/agent"), start).status, 200);
    // Taken before the client connects, so its idle watch counts as one of the two new sleepers.
    const std::size_t sleeping = clock.sleeperCount();
    RawHttp client(h.server().port()); // its idle watch sleeps on the clock, then the wait's timer
    const QByteArray wait = JSONValue::object({{"token", tokenA}}).serialize();
    // Both requests go out in one write on one connection. The exact Content-Length tells the
    // server where the wait's body ends and the second request begins. HTTP/1.1 wants the answers
    // in the order of the requests, so the second has to stay behind the wait.
    client.send("POST /api/sign_in/agent/wait HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(wait.size()) + "\r\n\r\n" + wait + "GET /api/sign_in/options HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(spinUntil([&] { return clock.sleeperCount() >= sleeping + 2; }));
    // Goes second by second with a request on another connection in between, so the server gets to
    // act on each step. The 24 seconds are well past the idle limit of 5.
    for (int i = 0; i < 24; ++i) {
        clock.advance(std::chrono::seconds(1));
        EXPECT_EQ(h.request(QStringLiteral("GET"), QStringLiteral("/api/sign_in/options")).status, 200);
    }
    EXPECT_TRUE(client.pending().isEmpty()); // neither the wait nor the request behind it
    EXPECT_FALSE(client.closed);
    // The 25th second ends the wait, and both answers may go out.
    clock.advance(std::chrono::seconds(1));
    const auto waited = client.next();
    ASSERT_TRUE(waited);
    EXPECT_EQ(waited->json, JSONValue::object({{"status", "waiting"}}));
    const auto behind = client.next();
    ASSERT_TRUE(behind);
    EXPECT_EQ(behind->status, 200);
    // A member of the options reply, which shows that this is the answer to the second request.
    EXPECT_TRUE(behind->json.find(QStringLiteral("try_without_account")));
}

} // namespace
} // namespace tf::server
