// Every answer the sign-in flows can meet, from a scripted server (or none
// at all): the problem line says the right sentence, the flow's control is
// enabled again and the step stays.
#include "app/shell/AppHome.h"
#include "core/net/NetworkError.h"
#include "testing/ScriptedHttpServer.h"
#include "testing/app/SignInFixture.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Selects one of the four ways into an account. run() drives it, pathOf() names the endpoint that
// gets the scripted answer, and expectSettled() checks the controls it must leave usable.
enum class Flow { request, verify, guest, web };

// One row of the table: the answer the flow's own endpoint gives and the sentence the window must
// then show. With status 0 the body goes unused, and html adds a text/html Content-Type header to
// the reply.
struct Case {
    const char* name;
    Flow flow;
    int status; // 0: no server listens
    QByteArray body;
    const char* expected;
    bool html = false;
};

// The web case breaks out of the switch and takes the final return, so there is a value on each
// path through the function.
const char* pathOf(Flow flow)
{
    switch (flow) {
    case Flow::request: return "/api/sign_in";
    case Flow::verify: return "/api/sign_in/verify";
    case Flow::guest: return "/api/try";
    case Flow::web: break;
    }
    return "/api/sign_in/apple/web";
}

// Expected for request, verify and guest answers that hold no message to show: an error without
// one, an HTML page, or a 200 that lacks the token or the user.
const char* const problemStatus = "The server had a problem. Try again later.";
const char* const unreachable = "Needs a connection to the server.";
// The web flow's counterpart to problemStatus. It also stands for a 401 wrong_code, which the
// verify flow words differently because there the user typed a code.
const char* const webFailed = "Sign in with Apple didn't work. Try again.";

class SignInAnswersTest : public SignInFixture {
protected:
    // Runs the flow to its end; false when nothing was shown in time.
    bool run(Controller& w, Flow flow)
    {
        switch (flow) {
        case Flow::request:
            w.email->setText(QStringLiteral("ann@example.org"));
            w.button->click();
            break;
        case Flow::verify:
            // The step is set by hand, so no code has to be requested first. render() must follow
            // before the field and button of that step are used.
            w.step = Controller::CodeStep{QStringLiteral("ann@example.org"), QStringLiteral("We emailed a code")};
            w.render();
            w.codeField->setText(QStringLiteral("123456"));
            w.codeButton->click();
            break;
        case Flow::guest:
            // Set directly, so the guest button does not depend on when the server's options
            // arrive.
            w.offersTryIt = true;
            w.render();
            w.tryButton->click();
            break;
        case Flow::web:
            w.startWebAppleSignIn();
            // The callback is stored once a web session has been started. Without it there is
            // nothing to complete, and calling an empty function would throw.
            if (!web->done) {
                return false;
            }
            // The callback is moved out and the slot emptied before the call, so one session
            // cannot be completed twice and the callback may start another one.
            std::exchange(web->done, nullptr)(
                {app::WebAuthSession::Outcome::Kind::completed, {}, QUrl(QStringLiteral("tallyforge://auth/apple?code=c1"))});
            break;
        }
        // The answer arrives through the event loop, so the click alone proves nothing. The flow
        // counts as over when the problem line becomes visible.
        return waitFor([&] { return shown(w.status); });
    }

    // Checks what a failed flow must leave behind: the control usable for another try, the same
    // step, and the typed text where there is any. The last two checks hold for all four flows: no
    // sign-in was reported and no account file was written.
    void expectSettled(Controller& w, Flow flow)
    {
        switch (flow) {
        case Flow::request:
            EXPECT_TRUE(w.button->isEnabled());
            EXPECT_TRUE(inStep(emailStep));
            EXPECT_EQ(w.email->text(), "ann@example.org") << "nothing typed is lost";
            break;
        case Flow::verify:
            EXPECT_TRUE(w.codeButton->isEnabled());
            EXPECT_TRUE(inStep(codeStep));
            EXPECT_EQ(w.codeField->text(), "123456");
            break;
        case Flow::guest:
            EXPECT_TRUE(w.tryButton->isEnabled());
            EXPECT_TRUE(inStep(emailStep));
            break;
        case Flow::web:
            // The finished session must be let go, otherwise the window would still look as if it
            // were waiting for the browser.
            EXPECT_FALSE(w.webSession);
            EXPECT_TRUE(w.appleButton->isEnabled());
            EXPECT_TRUE(inStep(emailStep));
            break;
        }
        EXPECT_TRUE(signIns.empty());
        EXPECT_FALSE(bytes(app::AppHome::accountFile()));
    }
};

// Runs each row against a new server and a newly opened window. The web rows go through the
// browser callback first, so their scripted answer is the one to the finishing call.
TEST_F(SignInAnswersTest, EachFailedAnswerShowsItsSentenceAndLeavesTheStep)
{
    const Case cases[] = {
        {"request 422", Flow::request, 422, R"({"error":"invalid_email","message":"That doesn't look like an email address"})",
            "That doesn't look like an email address"},
        {"request 429", Flow::request, 429, R"({"error":"rate_limited","retry_after":60})",
            "Too many at once. Try again in a moment."},
        {"request 500 with a message", Flow::request, 500, R"({"error":"mail","message":"Mail is down for now"})",
            "Mail is down for now"},
        {"request 503 without one", Flow::request, 503, R"({"error":"down"})", problemStatus},
        {"request, an HTML error page", Flow::request, 502, "<html><body><h1>Bad Gateway</h1></body></html>",
            problemStatus, true},
        {"request, nobody listening", Flow::request, 0, {}, unreachable},
        {"verify, wrong code", Flow::verify, 401, R"({"error":"wrong_code"})", "That code isn't right."},
        {"verify, expired", Flow::verify, 401, R"({"error":"code_expired","message":"Old"})",
            "That code has expired. Send a new one."},
        {"verify 422", Flow::verify, 422, R"({"error":"invalid","message":"Codes are six digits"})", "Codes are six digits"},
        {"verify 429", Flow::verify, 429, R"({"error":"rate_limited"})", "Too many at once. Try again in a moment."},
        {"verify 500", Flow::verify, 500, R"({"error":"x"})", problemStatus},
        {"verify without a token", Flow::verify, 200, R"({"user_id":"u-1","new_account":true})", problemStatus},
        {"verify without a user", Flow::verify, 200, R"({"token":"secret-token-4711"})", problemStatus},
        {"verify, an HTML page", Flow::verify, 200, "<html>Welcome</html>", problemStatus, true},
        {"verify, nobody listening", Flow::verify, 0, {}, unreachable},
        {"guest refused", Flow::guest, 403, R"({"error":"guests_off","message":"No guests here"})", "No guests here"},
        {"guest 429", Flow::guest, 429, R"({"error":"rate_limited"})", "Too many at once. Try again in a moment."},
        {"guest 500", Flow::guest, 500, "<html>oops</html>", problemStatus, true},
        {"guest, nobody listening", Flow::guest, 0, {}, unreachable},
        {"web finish 401", Flow::web, 401, R"({"error":"wrong_code"})", webFailed},
        {"web finish 422 with a message", Flow::web, 422, R"({"error":"x","message":"That sign-in expired"})",
            "That sign-in expired"},
        {"web finish 503", Flow::web, 503, "<html>down</html>", webFailed, true},
        {"web finish without a token", Flow::web, 200, R"({"user_id":"u-1","token":7})", webFailed},
        {"web finish, nobody listening", Flow::web, 0, {}, unreachable},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since all rows share the same assertions.
        SCOPED_TRACE(c.name);
        // The fixture lives for the whole table, so a sign-in recorded by one row would otherwise
        // fail the rows after it.
        signIns.clear();
        ScriptedHttpServer server;
        std::optional<quint16> deadPort;
        if (c.status == 0) {
            // The system picks a free port for the probe, which closes at the end of this block.
            // Nobody listens on that port afterwards, so the connection is refused at once instead
            // of running into a timeout.
            QTcpServer probe;
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
            deadPort = probe.serverPort();
        }
        // Options get a good answer in each row with a live server, so that only the flow's own
        // endpoint misbehaves. Any other path gets a 404, which makes a call to a wrong address
        // show up as a wrong sentence.
        server.script = [&](const ScriptedHttpServer::Request& request) {
            if (request.path() == QStringLiteral("/api/sign_in/options")) {
                return ScriptedHttpServer::Reply{200, R"({"try_without_account":true,"apple_web":true})"};
            }
            if (request.path() == QString::fromLatin1(pathOf(c.flow))) {
                std::map<QByteArray, QByteArray> headers;
                if (c.html) {
                    headers.emplace("Content-Type", "text/html");
                }
                return ScriptedHttpServer::Reply{c.status, c.body, headers};
            }
            return ScriptedHttpServer::Reply{404, R"({"error":"no_route"})"};
        };
        const QString base = deadPort ? QStringLiteral("http://127.0.0.1:%1").arg(*deadPort)
                                      : server.url().toString(QUrl::StripTrailingSlash);
        Controller::Setup s = setup(base);
        // The real calls replace the fixture's, so status, headers and body pass through the
        // actual network and parsing code.
        s.calls = realCalls();
        Controller& w = open(std::move(s));
        // Nothing further can be checked without a problem line, so a row that shows none ends the
        // whole test.
        ASSERT_TRUE(run(w, c.flow));
        EXPECT_EQ(w.status->text(), QString::fromUtf8(c.expected));
        // Matters for the row "verify without a user", whose body does carry a token although the
        // sign-in fails.
        EXPECT_FALSE(w.status->text().contains(QStringLiteral("secret-token"))) << "no token on the problem line";
        expectSettled(w, c.flow);
    }
}

// Covers two error codes that a timeout can surface as, cancelled and timed out. Both must read as
// a missing connection and not as a server problem.
TEST_F(SignInAnswersTest, ATimeOutIsAConnectionProblem)
{
    Controller::Setup s = setup(QStringLiteral("https://tasks.example.org"));
    // The co_return after the throw is not reached, but it makes the lambda a coroutine. The
    // exception is thus kept in the task and rethrown at the co_await, as with a real call.
    s.calls.requestCode = [](QString, QString) -> QCoro::Task<app::Account::CodeSent> {
        throw NetworkError(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
        co_return {};
    };
    s.calls.verify = [](QString, QString, QString, SecretStore&, app::Account::Keep) -> QCoro::Task<app::Account::Verified> {
        throw NetworkError(QNetworkReply::TimeoutError, QStringLiteral("Socket operation timed out"));
        co_return {};
    };
    Controller& w = open(std::move(s));
    // The request flow has to come first: verify leaves the window on the code step, where
    // sendCode() returns early.
    for (const Flow flow : {Flow::request, Flow::verify}) {
        // Both flows share one window. Without clearing the old problem, run() could see the
        // previous sentence and return before the new answer is in.
        w.problem.clear();
        w.render();
        ASSERT_TRUE(run(w, flow));
        EXPECT_EQ(w.status->text(), unreachable);
        expectSettled(w, flow);
    }
}

// The reply has both a dev_code and a message. The message wins the note, while the code is still
// filled into its field.
TEST_F(SignInAnswersTest, AServerMessageReplacesTheCodeNote)
{
    ScriptedHttpServer server;
    server.script = [](const ScriptedHttpServer::Request& request) {
        if (request.path() == QStringLiteral("/api/sign_in")) {
            return ScriptedHttpServer::Reply{200, R"({"sent":true,"dev_code":"424242","message":"Look in the outbox"})"};
        }
        return ScriptedHttpServer::Reply{200, "{}"};
    };
    Controller::Setup s = setup(server.url().toString(QUrl::StripTrailingSlash));
    s.calls = realCalls();
    Controller& w = open(std::move(s));
    w.email->setText(QStringLiteral("ann@example.org"));
    w.button->click();
    ASSERT_TRUE(waitFor([&] { return inStep(codeStep); }));
    EXPECT_EQ(w.codeField->text(), "424242");
    EXPECT_EQ(w.codeNote->text(), "Look in the outbox");
}

TEST_F(SignInAnswersTest, AFailedSaveIsShownAndStartsNoSession)
{
    Controller::Setup s = setup(QStringLiteral("https://tasks.example.org"));
    // Skips the network but runs the real save with a made-up session, so the failure comes from
    // the disk and passes through the same path as a refused code.
    s.calls.verify = [](QString server, QString email, QString, SecretStore& store,
                         app::Account::Keep keep) -> QCoro::Task<app::Account::Verified> {
        SignedIn reply;
        reply.session = {QStringLiteral("tok-secret-99"), QStringLiteral("u-1")};
        co_return co_await app::Account::saveSignedIn(server, email, reply, store, keep);
    };
    // The home is a file: no folder can be made there.
    QFile blocker(root.filePath(QStringLiteral("blocked")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    useHome(QStringLiteral("blocked/home"));
    Controller& w = open(std::move(s));
    ASSERT_TRUE(run(w, Flow::verify));
    // The wording depends on the save error and is left open. What counts is that something is
    // shown and that it does not contain the session token.
    EXPECT_FALSE(w.status->text().isEmpty());
    EXPECT_FALSE(w.status->text().contains(QStringLiteral("tok-secret")));
    EXPECT_TRUE(w.codeButton->isEnabled());
    EXPECT_TRUE(inStep(codeStep));
    EXPECT_TRUE(signIns.empty());
}

} // namespace
} // namespace tf::testing
