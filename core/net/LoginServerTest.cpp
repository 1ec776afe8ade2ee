/*
 * Pins down which server LoginServer::resolve takes or refuses, and the exact sentences that
 * describe and Problem produce. Each test walks a table of cases and prints the row's name or
 * status when a check fails. Whole sentences are compared, so a change of wording in
 * LoginServer.cpp has to be made here as well.
 */
#include "core/net/LoginServer.h"

#include "core/net/ApiError.h"
#include "core/net/NetworkError.h"
#include "core/net/ServerChoice.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using Problem = LoginServer::Problem;

TEST(LoginServerTest, resolveTakesTheFirstGivenServer)
{
    struct Case {
        const char* name;
        std::optional<QString> server;
        std::optional<QString> environment;
        bool dev;
        QString expected;
    };
    // The second row also sets dev, which shows the environment winning over it. The third has a
    // blank environment, which must count as missing for dev to be reached.
    const std::vector<Case> cases {
        {"server trimmed, one slash dropped", QStringLiteral("  https://tf.example.org/  "), std::nullopt, false,
            "https://tf.example.org"},
        {"blank server falls to the environment", QStringLiteral("   "), QStringLiteral("https://env.example.org"), true,
            "https://env.example.org"},
        {"dev", std::nullopt, QStringLiteral(" "), true, ServerChoice::thisMacURL()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoginServer::resolve(c.server, c.environment, c.dev).toString(), c.expected) << c.name;
    }
}

TEST(LoginServerTest, resolveRefusals)
{
    struct Case {
        const char* name;
        std::optional<QString> server;
        bool dev;
        Problem expected;
    };
    // The environment is left out of the call below and no row sets dev, so each refusal comes
    // from the --server text or from its absence.
    const std::vector<Case> cases {
        {"bare host", QStringLiteral("tf.example.org"), false, Problem::notAnAddress("tf.example.org")},
        {"other scheme keeps the slash in the text", QStringLiteral("ftp://tf.example.org/"), false,
            Problem::notAnAddress("ftp://tf.example.org/")},
        {"nothing", std::nullopt, false, Problem::none()},
        {"plain http to another machine", QStringLiteral("http://tf.example.org"), false,
            Problem::notSecure("http://tf.example.org")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three outcomes are told apart: no throw reaches ADD_FAILURE, a Problem is compared, and
        // any other exception leaves the test body and fails the test.
        try {
            LoginServer::resolve(c.server, std::nullopt, c.dev);
            ADD_FAILURE() << "no problem thrown";
        } catch (const Problem& problem) {
            EXPECT_EQ(problem, c.expected);
        }
    }
    // Equality of two Problems covers kind and text but not the wording, so the sentences are
    // checked on their own here.
    EXPECT_EQ(Problem::notAnAddress("x").description(),
        QStringLiteral("\"x\" isn't a server address: give one like https://tallyforge.example.com."));
    EXPECT_EQ(Problem::none().description(),
        QStringLiteral("Which server? Give --server (for example --server https://tallyforge.app), or --dev for the "
                       "development server on this Mac (http://127.0.0.1:4780)."));
}

TEST(LoginServerTest, describeWordsEachFailure)
{
    const QString s = QStringLiteral("https://tf.example.org");
    struct Case {
        const char* name;
        std::exception_ptr error;
        bool withToken;
        QString expected;
    };
    // An exception_ptr keeps the error's real type in a table of mixed errors. Stored as plain
    // std::exception values they would be sliced, and the casts in describe would find nothing.
    auto api = [](int status, JSONValue body = {}) { return std::make_exception_ptr(ApiError(status, std::move(body))); };
    // 401 appears twice because withToken changes its sentence. The 422 and 400 rows, together
    // with the second 401, walk the fallbacks for the reason: message, then error code, then the
    // body as text.
    const std::vector<Case> cases {
        {"500", api(502), false, s + " had a problem (502). Is that the right server? Give the one the token or account is on with --server."},
        {"404", api(404), true, s + " doesn't look like a Tallyforge server (404). Check the address given with --server."},
        {"401 with token", api(401), true, "That token doesn't work on " + s + ". Is it from this server? Give the right one with --server."},
        {"401 without token", api(401, JSONValue::object({{"error", "unauthorized"}})), false, s + " refused (401): unauthorized"},
        {"message first", api(422, JSONValue::object({{"error", "bad"}, {"message", "No such code."}})), false,
            s + " refused (422): No such code."},
        {"body text last", api(400, JSONValue::object({{"x", 1}})), false, s + " refused (400): {\"x\":1}"},
        {"network", std::make_exception_ptr(NetworkError(QNetworkReply::ConnectionRefusedError, "Connection refused")), false,
            "Couldn't reach " + s + ": Connection refused Check the address given with --server."},
        {"other", std::make_exception_ptr(TfError("disk full")), false, "Signing in to " + s + " failed: disk full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            std::rethrow_exception(c.error);
        } catch (const std::exception& error) {
            EXPECT_EQ(LoginServer::describe(error, s, c.withToken), c.expected);
        }
    }
}

TEST(LoginServerTest, describeKeepsAPercentInTheServerTextAsTyped)
{
    // The typed "%1" is the trap. With chained calls, arg(server) would first put it into the
    // sentence and the next arg would then fill it, giving ".../a%2Ab502 had a problem (%2)".
    const QString s = QStringLiteral("https://tf.example.org/a%2Ab%1");
    struct Case {
        int status;
        QString expected;
    };
    // One row for each of the two sentences that take the status next to the server text.
    const std::vector<Case> cases {
        {502, s + " had a problem (502). Is that the right server? Give the one the token or account is on with --server."},
        {400, s + " refused (400): bad"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoginServer::describe(ApiError(c.status, JSONValue::object({{"error", "bad"}})), s, false), c.expected)
            << c.status;
    }
}

} // namespace
} // namespace tf
