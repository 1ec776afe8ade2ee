// The agent's device sign-in against a scripted server on a hand-driven
// clock: what the start reply must hold, how the wait loops and pauses, the
// browser decision and the person's text.

#include "core/agents/AgentSignIn.h"

#include "core/net/ApiError.h"
#include "core/net/NetworkError.h"
#include "platform/async/Blocking.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <variant>

namespace tf {
namespace {

using namespace std::chrono_literals;
using AgentSignIn::Answer;

// Each POST takes the next scripted outcome: a reply, a failure status, or
// a lost connection.
struct LostConnection {};
using Outcome = std::variant<JSONValue, int, LostConnection>;

// Plays the server and the clock for one test. The seams it hands out point back into this object,
// so it must outlive any task started with them.
struct ScriptedServer {
    FakeClock clock{QDateTime::fromString(QStringLiteral("2026-05-01T10:00:00Z"), Qt::ISODate)};
    // Taken from the front, one entry for each POST.
    std::deque<Outcome> script;
    // The path and body of each POST in order, recorded before the outcome is played, so failed
    // requests are counted too.
    std::vector<std::pair<QString, std::map<QString, QString>>> sent;
    // Runs once the outcome is picked but before it is delivered. A test can move the clock here
    // to make a request seem to take time.
    std::function<void()> afterEach;

    AgentSignIn::Seams seams()
    {
        return {[this](QUrl, QString path, std::map<QString, QString> body) -> QCoro::Task<JSONValue> {
                    sent.emplace_back(path, body);
                    // An exhausted script goes on answering "waiting", so a wait without a final
                    // scripted answer ends only when the clock reaches the expiry.
                    Outcome next = script.empty() ? Outcome(JSONValue::object({{"status", "waiting"}})) : script.front();
                    if (!script.empty())
                        script.pop_front();
                    if (afterEach)
                        afterEach();
                    // A number in the script is an HTTP status and leaves as ApiError, the way
                    // Seams::post reports a status outside 2xx.
                    if (const int* status = std::get_if<int>(&next))
                        throw ApiError(*status, JSONValue::object({{"error", "nope"}}));
                    if (std::holds_alternative<LostConnection>(next))
                        throw NetworkError(QNetworkReply::ConnectionRefusedError, QStringLiteral("refused"));
                    co_return std::get<JSONValue>(next);
                },
            &clock};
    }

    // Builds a Request directly, without going through start(). The expiry is relative to the fake
    // clock, so 0s gives one that has already run out.
    AgentSignIn::Request request(std::chrono::seconds left = 600s)
    {
        return {AgentSignIn::newToken(), QStringLiteral("ABCD-EFGH"), clock.now().addSecs(left.count()),
            QUrl(QStringLiteral("http://127.0.0.1:4780/"))};
    }
};

// Takes any word, including ones that are no Answer, so tests can send "Allowed" as well.
JSONValue status(const char* word)
{
    return JSONValue::object({{"status", word}});
}

// Each row changes the code or the lifetime of an otherwise good reply. Refused rows must end in
// ApiError 500 with the reply as its body; accepted rows go on to check the request sent and the
// addresses built from it.
TEST(AgentSignIn, StartAcceptsOnlyAWholeCodeAndANumericLifetime)
{
    struct Case {
        const char* name;
        JSONValue code;
        JSONValue expiresIn;
        std::optional<qint64> secondsLeft; // none: refused with 500
    };
    const std::vector<Case> cases = {
        {"four capitals twice", "ABCD-EFGH", 600, 600},
        {"fraction cut", "ABCD-EFGH", 600.9, 600},
        {"lower case", "abcd-efgh", 600, std::nullopt},
        {"three after the hyphen", "ABCD-EFG", 600, std::nullopt},
        {"trailing space", "ABCD-EFGH ", 600, std::nullopt},
        {"leading text", "xABCD-EFGH", 600, std::nullopt},
        {"no hyphen", "ABCDEFGH", 600, std::nullopt},
        {"code a number", 12345678, 600, std::nullopt},
        {"code missing", JSONValue(), 600, std::nullopt},
        {"lifetime a text", "ABCD-EFGH", "600", std::nullopt},
        {"lifetime missing", "ABCD-EFGH", JSONValue(), std::nullopt},
        {"lifetime beyond 64 bits", "ABCD-EFGH", 1e300, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server;
        JSONValue::Object reply;
        // A null in the table leaves the key out of the reply, which makes the "missing" rows
        // differ from those with a wrong type.
        if (!c.code.isNull())
            reply.emplace("code", c.code);
        if (!c.expiresIn.isNull())
            reply.emplace("expires_in", c.expiresIn);
        server.script.push_back(JSONValue(reply));
        const QUrl base(QStringLiteral("http://127.0.0.1:4780/"));
        auto run = [&] {
            return blockOn(AgentSignIn::start(base, "scout", "Build box", server.clock.now(), server.seams()));
        };
        if (!c.secondsLeft) {
            // Caught by hand rather than with EXPECT_THROW, because the status and body of the
            // error are checked as well.
            try {
                run();
                ADD_FAILURE() << "accepted";
            } catch (const ApiError& e) {
                EXPECT_EQ(e.status(), 500);
                EXPECT_EQ(e.body(), JSONValue(reply));
            }
            continue;
        }
        const AgentSignIn::Request r = run();
        EXPECT_EQ(r.code, c.code.stringValue().value());
        // Nothing moves the fake clock during the call, so the difference is exactly the lifetime
        // that was read: 600 for the row that sent 600.9.
        EXPECT_EQ(server.clock.now().secsTo(r.expires), *c.secondsLeft);
        EXPECT_EQ(r.server, base);
        // ASSERT, not EXPECT: the lines below index the first entry.
        ASSERT_EQ(server.sent.size(), 1u);
        EXPECT_EQ(server.sent[0].first, QStringLiteral("api/sign_in/agent"));
        // The token is random, so the expected body takes it from the returned Request. This
        // proves that the token handed back is the one the server was given.
        const std::map<QString, QString> body{{"token", r.token}, {"agent", "scout"}, {"device", "Build box"}};
        EXPECT_EQ(server.sent[0].second, body);
        // The base address ends in a slash, and the result must still have a single one before
        // "connect".
        EXPECT_EQ(r.url().toString(), QStringLiteral("http://127.0.0.1:4780/connect/ABCD-EFGH"));
        EXPECT_EQ(r.page().toString(), QStringLiteral("http://127.0.0.1:4780/connect"));
    }
}

// The server's own status must reach the caller as it is; the 500 that start() makes itself is for
// malformed replies.
TEST(AgentSignIn, StartPassesTheServersRefusalOn)
{
    ScriptedServer server;
    server.script.push_back(429);
    try {
        blockOn(AgentSignIn::start(QUrl(QStringLiteral("http://127.0.0.1:1/")), "tf", "box", server.clock.now(), server.seams()));
        ADD_FAILURE() << "accepted";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.status(), 429);
    }
}

// Nothing advances the clock in this test, so a wait that paused between replies would not get as
// far as its answer.
TEST(AgentSignIn, WaitAsksAgainAtOnceUntilThePersonDecides)
{
    struct Case {
        const char* name;
        std::vector<Outcome> replies;
        Answer answer;
    };
    // The last row mixes a capitalised word, a wrong key, an array instead of an object and a
    // number as status. None of them may end the wait or count as a failure that pauses.
    const std::vector<Case> cases = {
        {"denied after two waits", {status("waiting"), status("waiting"), status("denied")}, Answer::denied},
        {"allowed", {status("allowed")}, Answer::allowed},
        {"server says expired", {status("expired")}, Answer::expired},
        {"other words and shapes ask again",
            {status("Allowed"), JSONValue::object({{"state", "allowed"}}), JSONValue::array({"allowed"}),
                JSONValue::object({{"status", 1}}), status("allowed")},
            Answer::allowed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server;
        server.script.assign(c.replies.begin(), c.replies.end());
        const AgentSignIn::Request r = server.request();
        EXPECT_EQ(blockOn(AgentSignIn::wait(r, server.seams())), c.answer);
        // As many requests as replies: the wait asked once for each and stopped at the first
        // decision.
        ASSERT_EQ(server.sent.size(), c.replies.size());
        for (const auto& [path, body] : server.sent) {
            EXPECT_EQ(path, QStringLiteral("api/sign_in/agent/wait"));
            EXPECT_EQ(body, (std::map<QString, QString>{{"token", r.token}}));
        }
        // No sleep was left pending on the clock.
        EXPECT_EQ(server.clock.sleeperCount(), 0u);
    }
}

TEST(AgentSignIn, WaitPausesTwoSecondsAfterAServerFailureOrALostConnection)
{
    // 500 itself is in the list because it is the lowest status that is retried; 499 and below
    // would end the wait.
    for (const Outcome& failure : {Outcome(503), Outcome(500), Outcome(LostConnection{})}) {
        ScriptedServer server;
        server.script = {failure, status("allowed")};
        // The task runs up to its first real suspension as soon as it is created, so the first
        // request is already recorded before anything blocks on it.
        auto task = AgentSignIn::wait(server.request(), server.seams());
        EXPECT_EQ(server.sent.size(), 1u);
        // One millisecond short of the pause must not send again; the next one must. Together the
        // two steps pin the pause to exactly 2 s.
        server.clock.advance(1999ms);
        EXPECT_EQ(server.sent.size(), 1u);
        server.clock.advance(1ms);
        EXPECT_EQ(server.sent.size(), 2u);
        EXPECT_EQ(blockOn(std::move(task)), Answer::allowed);
    }
}

TEST(AgentSignIn, WaitEndsWithARefusalBelow500)
{
    for (int refusal : {400, 404, 429}) {
        ScriptedServer server;
        // The "waiting" reply comes first so that the refusal hits a wait already in its loop. The
        // count of two below shows that it was not retried.
        server.script = {status("waiting"), refusal};
        try {
            blockOn(AgentSignIn::wait(server.request(), server.seams()));
            ADD_FAILURE() << refusal << " did not end the wait";
        } catch (const ApiError& e) {
            EXPECT_EQ(e.status(), refusal);
        }
        EXPECT_EQ(server.sent.size(), 2u);
    }
}

TEST(AgentSignIn, WaitGivesExpiredOnceTheCodeRunsOut)
{
    ScriptedServer alreadyGone;
    // The expiry equals the clock's present time. The loop runs only while now is strictly before
    // the expiry, so nothing is sent at all.
    const AgentSignIn::Request past = alreadyGone.request(0s);
    EXPECT_EQ(blockOn(AgentSignIn::wait(past, alreadyGone.seams())), Answer::expired);
    EXPECT_TRUE(alreadyGone.sent.empty());

    // The server keeps failing: the pauses run the clock to the end.
    ScriptedServer failing;
    // More failures than can be used up. With 5 s left the requests go out at 0, 2 and 4 s, and
    // the third pause ends at 6 s, past the expiry.
    failing.script.assign(10, Outcome(503));
    auto task = AgentSignIn::wait(failing.request(5s), failing.seams());
    // Jumps from one pending pause to the next until none is left, by which time the wait has
    // finished.
    while (failing.clock.advanceToNextDeadline()) {
    }
    EXPECT_EQ(blockOn(std::move(task)), Answer::expired);
    EXPECT_EQ(failing.sent.size(), 3u); // at 0, 2 and 4 seconds

    // Time runs out while the server holds a wait that says "waiting".
    ScriptedServer slow;
    const AgentSignIn::Request r = slow.request(50s);
    // Each request takes 25 s of the 50. The second one ends exactly at the expiry, which already
    // counts as run out, so there is no third.
    slow.afterEach = [&slow] { slow.clock.advance(25s); };
    EXPECT_EQ(blockOn(AgentSignIn::wait(r, slow.seams())), Answer::expired);
    EXPECT_EQ(slow.sent.size(), 2u);
}

TEST(AgentSignIn, BrowserOpensOnlyWithADisplayAndNoRemoteShell)
{
    struct Case {
        const char* name;
        bool noBrowser;
        std::map<QString, QString> environment;
        bool onLinux;
        bool opens;
    };
    // Several rows set a display and a remote shell together, to show that the shell wins. The
    // empty values check that a variable must hold something to count, for displays and shells
    // alike.
    const std::vector<Case> cases = {
        {"elsewhere, nothing set", false, {}, false, true},
        {"linux, no display", false, {}, true, false},
        {"linux, wayland", false, {{"WAYLAND_DISPLAY", "wayland-0"}}, true, true},
        {"linux, x11", false, {{"DISPLAY", ":0"}}, true, true},
        {"linux, empty display", false, {{"DISPLAY", ""}}, true, false},
        {"empty ssh tty does not count", false, {{"SSH_TTY", ""}}, false, true},
        {"ssh tty", false, {{"SSH_TTY", "/dev/pts/1"}, {"DISPLAY", ":0"}}, true, false},
        {"ssh connection elsewhere", false, {{"SSH_CONNECTION", "1 2 3 4"}}, false, false},
        {"ssh connection with display", false, {{"SSH_CONNECTION", "1 2 3 4"}, {"DISPLAY", ":10"}}, true, false},
        {"asked not to", true, {{"DISPLAY", ":0"}}, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AgentSignIn::opensBrowser(c.noBrowser, c.environment, c.onLinux), c.opens) << c.name;
    }
}

TEST(AgentSignIn, InstructionsNameThePageTheCodeAndTheMinutesLeft)
{
    ScriptedServer server;
    const QDateTime now = server.clock.now();
    const AgentSignIn::Request r = server.request(600s);
    EXPECT_EQ(AgentSignIn::instructions(r, true, now),
        QStringLiteral("Opening this page in your browser. Allow the sign-in there:\n\n"
                       "  http://127.0.0.1:4780/connect/ABCD-EFGH\n\n"
                       "Check that it shows this code: ABCD-EFGH\n\n"
                       "Waiting for you to allow it (10 minutes)..."));
    // Without an opened browser the first sentence changes and a line with the typed-code page is
    // added; the rest of the text stays the same.
    EXPECT_EQ(AgentSignIn::instructions(r, false, now),
        QStringLiteral("To allow this sign-in, open this page on any device:\n\n"
                       "  http://127.0.0.1:4780/connect/ABCD-EFGH\n\n"
                       "Check that it shows this code: ABCD-EFGH\n"
                       "(Or go to http://127.0.0.1:4780/connect and type the code.)\n\n"
                       "Waiting for you to allow it (10 minutes)..."));

    struct Case {
        qint64 secondsLeft;
        const char* minutes;
    };
    // The values sit around the rounding edges: 90 s is 1.5 minutes and goes up to 2, 89 s goes
    // down to 1. Zero and negative times must still read as one minute.
    for (const Case& c : std::vector<Case>{{90, "(2 minutes)"}, {89, "(1 minutes)"}, {150, "(3 minutes)"}, {20, "(1 minutes)"},
             {0, "(1 minutes)"}, {-300, "(1 minutes)"}}) {
        // Moves `now` back from a fixed expiry instead of building a new Request for each row; a
        // negative value puts `now` after the expiry.
        const QString text = AgentSignIn::instructions(r, true, r.expires.addSecs(-c.secondsLeft));
        EXPECT_TRUE(text.endsWith(QString::fromLatin1(c.minutes) + QStringLiteral("..."))) << c.secondsLeft << " " << text.toStdString();
    }
}

TEST(AgentSignIn, TokensAreFreshAddressSafeAndUnpadded)
{
    std::set<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString token = AgentSignIn::newToken();
        EXPECT_EQ(token.size(), 43);
        for (QChar ch : token)
            EXPECT_TRUE(ch.isLetterOrNumber() || ch == QLatin1Char('-') || ch == QLatin1Char('_')) << token.toStdString();
        // The set drops repeats, so its final size equals the number of rounds only if no token
        // came twice.
        seen.insert(token);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(AgentSignIn, AnswersReadOnlyTheirOwnWords)
{
    // Reading back what rawValue() wrote must give the same answer for all four values, which also
    // shows that no two share a word.
    for (Answer a : {Answer::allowed, Answer::denied, Answer::expired, Answer::waiting})
        EXPECT_EQ(AgentSignIn::answerFromRawValue(AgentSignIn::rawValue(a)), a);
    EXPECT_EQ(AgentSignIn::answerFromRawValue(QStringLiteral("Allowed")), std::nullopt);
    EXPECT_EQ(AgentSignIn::answerFromRawValue(QString()), std::nullopt);
}

} // namespace
} // namespace tf
