// Sign in with Apple on the server's web page: what each way back from the
// page does, that only a waiting sign-in takes an address handed over, and
// the whole road once against the stand-in server's form.
#include "app/shell/AppHome.h"
#include "app/signin/BrowserAuthSession.h"
#include "app/signin/WebSignInHandOver.h"
#include "platform/random/SecureRandom.h"
#include "testing/ScriptedHttpServer.h"
#include "testing/app/SignInFixture.h"
#include "testing/server/RawHttp.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

namespace st = server::testing;
using Outcome = app::WebAuthSession::Outcome;

class SignInWebTest : public SignInFixture {};

TEST_F(SignInWebTest, EachWayBackFromThePageEndsAsItShould)
{
    ScriptedHttpServer server;
    // One script serves both calls: the finishing path gets a signed-in account, and any other
    // path gets options that offer the web form, without which there would be no button to click.
    server.script = [](const ScriptedHttpServer::Request& request) {
        if (request.path() == QStringLiteral("/api/sign_in/apple/web")) {
            return ScriptedHttpServer::Reply{
                200, R"({"token":"tok-w","user_id":"u-w","email":"ann@example.org","new_account":false})"};
        }
        return ScriptedHttpServer::Reply{200, R"({"apple_web":true})"};
    };
    struct Case {
        const char* name;
        Outcome outcome;
        bool signsIn;
        const char* problem; // empty: none shown
    };
    // A null address makes an outcome that counts as completed but carries no callback, for the
    // "no address" row.
    auto completed = [](const char* url) {
        return Outcome{Outcome::Kind::completed, {}, url ? std::optional(QUrl(QString::fromLatin1(url))) : std::nullopt};
    };
    // The rows cover the branches of webSessionEnded(). The second one has both a code and an
    // error, to hold the rule that the code wins; the two cancelled rows must end without a
    // message.
    const Case cases[] = {
        {"a code", completed("tallyforge://auth/apple?code=c1"), true, ""},
        {"a code beside an error", completed("tallyforge://auth/apple?error=no_email&code=c1"), true, ""},
        {"cancelled on the page", completed("tallyforge://auth/apple?error=cancelled"), false, ""},
        {"no e-mail", completed("tallyforge://auth/apple?error=no_email"), false,
            "Apple didn't share an email for this account. Sign in with your email once to link it."},
        {"another error", completed("tallyforge://auth/apple?error=unavailable"), false,
            "Sign in with Apple didn't work. Try again."},
        {"no query", completed("tallyforge://auth/apple"), false, "Sign in with Apple didn't work. Try again."},
        {"no address", completed(nullptr), false, "Sign in with Apple didn't work. Try again."},
        {"the session cancelled", Outcome{Outcome::Kind::cancelled, {}, {}}, false, ""},
        {"the session failed", Outcome{Outcome::Kind::failed, QStringLiteral("No web browser could be opened."), {}},
            false, "No web browser could be opened."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by all rows, so what the previous one left behind is cleared
        // first.
        signIns.clear();
        web->pages.clear();
        Controller::Setup s = setup(server.url().toString(QUrl::StripTrailingSlash));
        s.calls = realCalls();
        Controller& w = open(std::move(s));
        // An old message is planted so that its disappearance after the click can be seen. The
        // silent rows depend on this too: they expect an empty problem at the end.
        w.problem = QStringLiteral("An earlier problem");
        w.render();
        w.appleButton->click();
        // The page is opened within the click itself, so there is nothing to wait for.
        ASSERT_EQ(web->pages.size(), 1u);
        EXPECT_FALSE(shown(w.status)) << "a new attempt clears the problem";
        EXPECT_TRUE(w.webSession);
        EXPECT_FALSE(w.appleButton->isEnabled());
        const QUrl page = web->pages[0];
        EXPECT_EQ(page.path(), "/auth/apple");
        // Only the challenge travels through the browser. The verifier is sent later, with the
        // code, when the sign-in is finished.
        EXPECT_FALSE(QUrlQuery(page).queryItemValue(QStringLiteral("challenge")).isEmpty());
        EXPECT_FALSE(QUrlQuery(page).hasQueryItem(QStringLiteral("verifier"))) << "the verifier stays in the program";

        // The stored callback is taken out before it is called, because the call makes the window
        // drop its session, and a second call must not be possible.
        std::exchange(web->done, nullptr)(c.outcome);
        if (c.signsIn) {
            ASSERT_TRUE(waitFor([&] { return !signIns.empty() || shown(w.status); }));
            ASSERT_EQ(signIns.size(), 1u) << w.status->text().toStdString();
            EXPECT_EQ(signIns[0].account.email, "ann@example.org");
            EXPECT_EQ(signIns[0].account.token, "tok-w");
            // Finishing is the last request of a sign-in, so it is the one at the back of the
            // list.
            const ScriptedHttpServer::Request& finish = server.requests.back();
            EXPECT_EQ(finish.path(), "/api/sign_in/apple/web");
            EXPECT_TRUE(finish.body.contains("\"code\":\"c1\""));
        } else {
            settle();
            EXPECT_TRUE(signIns.empty());
            // The first character is zero for an empty string, so this reads as "a problem is
            // expected".
            EXPECT_EQ(shown(w.status), *c.problem != 0);
            EXPECT_EQ(w.problem, QString::fromUtf8(c.problem));
        }
        // Whatever the outcome, the window must be ready for another attempt.
        EXPECT_FALSE(w.webSession);
        EXPECT_TRUE(w.appleButton->isEnabled());
    }
}

TEST_F(SignInWebTest, TheCancelLinkEndsTheWaitSilently)
{
    options = {false, true};
    Controller& w = open(QStringLiteral("https://tasks.example.org"));
    settle();
    EXPECT_FALSE(shown(w.cancelWeb));
    w.appleButton->click();
    ASSERT_TRUE(w.webSession);
    EXPECT_TRUE(shown(w.cancelWeb));
    w.cancelWeb->click();
    // The click cancels the session, and the session's own report then clears the window. The
    // checks below therefore cover the whole way back, not just the click.
    EXPECT_EQ(web->cancels, 1);
    EXPECT_FALSE(w.webSession);
    EXPECT_FALSE(shown(w.cancelWeb));
    EXPECT_FALSE(shown(w.status));
}

TEST_F(SignInWebTest, AFailingRandomSourceAbortsTheWebSignIn)
{
    Controller::Setup s = setup(QStringLiteral("https://tasks.example.org"));
    // The exception comes up while the verifier is being made, before a session exists, so there
    // is nothing to undo.
    s.random = [](std::span<std::uint8_t>) { throw RandomSourceError("getrandom failed"); };
    Controller& w = open(std::move(s));
    // Called directly, so the test does not depend on the server offering the button.
    w.startWebAppleSignIn();
    EXPECT_TRUE(web->pages.empty()) << "no page without a proof key";
    EXPECT_FALSE(w.webSession);
    EXPECT_EQ(w.status->text(), "This computer couldn't make a secure key for Sign in with Apple. Try again.");
    EXPECT_TRUE(shown(w.status));
}

TEST_F(SignInWebTest, OnlyAWaitingSessionTakesAnAddressHandedOver)
{
    const QUrl callback(QStringLiteral("tallyforge://auth/apple?code=c1"));
    EXPECT_FALSE(app::WebSignInHandOver::deliver(callback)) << "nobody waits";

    // Both lists are declared before the sessions whose callbacks write to them, so they outlive
    // those sessions.
    std::vector<QUrl> opened;
    std::vector<Outcome> ended;
    // The opener stands in for the browser: it notes the page, and true means that it was opened.
    app::BrowserAuthSession session([&](const QUrl& page) {
        opened.push_back(page);
        return true;
    });
    session.start(QUrl(QStringLiteral("https://a.example/auth/apple")), QStringLiteral("tallyforge"),
        [&](Outcome outcome) { ended.push_back(std::move(outcome)); });
    ASSERT_EQ(opened.size(), 1u);
    // An address with another scheme is turned away without ending the wait, as the accepted
    // delivery below shows.
    EXPECT_FALSE(app::WebSignInHandOver::deliver(QUrl(QStringLiteral("https://evil.example/?code=x"))))
        << "another scheme";
    EXPECT_TRUE(app::WebSignInHandOver::deliver(callback));
    // The session stops waiting on delivery, even before its outcome has been looked at, so the
    // same address is not taken twice.
    EXPECT_FALSE(app::WebSignInHandOver::deliver(callback)) << "taken once";
    // The outcome may arrive through the event loop, so it is checked only after settling.
    settle();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].kind, Outcome::Kind::completed);
    EXPECT_EQ(ended[0].callback, callback);

    // An opener that returns false means that no browser could be started. The session must then
    // fail with a message and stop waiting for an address.
    app::BrowserAuthSession blind([](const QUrl&) { return false; });
    blind.start(QUrl(QStringLiteral("https://a.example/auth/apple")), QStringLiteral("tallyforge"),
        [&](Outcome outcome) { ended.push_back(std::move(outcome)); });
    settle();
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[1].kind, Outcome::Kind::failed);
    EXPECT_FALSE(ended[1].message.isEmpty());
    EXPECT_FALSE(app::WebSignInHandOver::deliver(callback));
}

// The browser's part, done by the test: open the page, post its form with
// an address, and follow the redirect back to the program.
QUrl browse(st::Harness& harness, const QUrl& start, const QString& email)
{
    // Sends one request over a connection of its own and returns the reply. If none comes, a
    // default RawResponse is returned and the status checks below deal with it.
    auto exchange = [&](const QByteArray& method, const QByteArray& target, const QByteArray& form) {
        st::RawHttp raw(harness.server().port());
        QByteArray request = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        if (!form.isEmpty()) {
            // The length tells the server where the body ends; a request without a form has no
            // body and needs neither header.
            request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                + QByteArray::number(form.size()) + "\r\n";
        }
        // The empty line ends the headers, and the form follows it directly.
        raw.send(request + "\r\n" + form);
        return raw.next().value_or(st::RawResponse{});
    };
    const QByteArray target = start.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded).toUtf8();
    EXPECT_EQ(exchange("GET", target, {}).status, 200);
    const QUrlQuery asked(start);
    QUrlQuery form;
    // The page's form has to send back what it was opened with; the challenge ties the code to the
    // verifier held by the program.
    for (const char* key : {"challenge", "device"}) {
        const QString value = asked.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
        // QUrlQuery takes its items in encoded form, so each value is encoded first. A plus sign
        // goes out as %2B; left bare, a form reader would take it for a space.
        form.addQueryItem(QString::fromLatin1(key), QString::fromLatin1(QUrl::toPercentEncoding(value)));
    }
    form.addQueryItem(QStringLiteral("email"), QString::fromLatin1(QUrl::toPercentEncoding(email)));
    form.addQueryItem(QStringLiteral("action"), QStringLiteral("continue"));
    const st::RawResponse back = exchange("POST", "/auth/apple", form.toString(QUrl::FullyEncoded).toUtf8());
    EXPECT_EQ(back.status, 302);
    // Header names may come in any case, hence the lower-case comparison. "location:" is nine
    // characters long, and trimming removes the space after it and the carriage return left by the
    // split.
    for (const QByteArray& line : back.head.split('\n')) {
        if (line.toLower().startsWith("location:")) {
            return QUrl(QString::fromUtf8(line.mid(9).trimmed()));
        }
    }
    // Without a redirect the empty address fails the caller's check on the scheme.
    return {};
}

TEST_F(SignInWebTest, TheWholeRoadThroughTheServersFormSignsIn)
{
    st::Harness harness([](server::ServerOptions& o) { o.dev = true; });
    std::vector<QUrl> opened;
    Controller::Setup s = setup(harness.base());
    s.calls = realCalls();
    // The real browser session is used here, with only its opener replaced, so the address takes
    // the same way back as in the running program.
    s.webSessions = [&opened] {
        return std::make_unique<app::BrowserAuthSession>([&opened](const QUrl& page) {
            opened.push_back(page);
            return true;
        });
    };
    Controller& w = open(std::move(s));
    // The offer is off until the server's options have arrived, so the button cannot be clicked
    // straight away.
    ASSERT_TRUE(waitFor([&] { return w.offersApple; })) << "the development server offers the web form";
    settle();
    ASSERT_TRUE(shown(w.appleButton));
    w.appleButton->click();
    ASSERT_EQ(opened.size(), 1u);

    const QUrl back = browse(harness, opened[0], QStringLiteral("web.ann@example.org"));
    ASSERT_EQ(back.scheme(), "tallyforge");
    // The test hands the address over itself, in the place of the desktop that would pass it to
    // the program.
    EXPECT_TRUE(app::WebSignInHandOver::deliver(back));
    ASSERT_TRUE(waitFor([&] { return inStep(nameStep) || shown(w.status); }));
    ASSERT_TRUE(inStep(nameStep)) << w.status->text().toStdString();
    const auto& naming = std::get<Controller::NameStep>(w.step);
    EXPECT_EQ(naming.account.email, "web.ann@example.org");
    // The token is in the store, and the account file is written, before the name is asked for.
    EXPECT_EQ(secrets.find(naming.account.tokenItem()), naming.account.token);
    EXPECT_TRUE(bytes(app::AppHome::accountFile()));
    w.nameField->setText(QStringLiteral("Ann from the web"));
    w.nameButton->click();
    ASSERT_EQ(signIns.size(), 1u);
    EXPECT_TRUE(signIns[0].newAccount);
    // A name that was typed reaches the owner, unlike a guess left as it was, which is passed on
    // as no name.
    EXPECT_EQ(signIns[0].name, "Ann from the web");
    // The session ended with the first delivery, so the same address has no taker left.
    EXPECT_FALSE(app::WebSignInHandOver::deliver(back)) << "a replayed address finds nobody waiting";
}

} // namespace
} // namespace tf::testing
