/*
 * Checks sendDiagnosticReport against a fake server that records its requests, which lets the
 * tests prove that nothing was sent. Each send runs in a TaskProbe, which tells whether the task
 * is still waiting, done or failed and gives back its value or its error. The cases cover the size
 * limit, the offline check, good and malformed replies, server errors and the wait for the
 * engine's network turn. The last test fixes the sentences shown to the user.
 */
#include "core/handoff/DiagnosticSend.h"

#include "core/model/values/EngineError.h"
#include "core/net/ApiError.h"
#include "platform/async/TaskProbe.h"
#include "testing/sync/SyncEngineFixture.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using namespace tf::testing;
namespace dr = DiagnosticReport;

class DiagnosticSendTest : public SyncEngineFixture {
protected:
    std::shared_ptr<TaskProbe<dr::Receipt>> send(const QString& report)
    {
        return TaskProbe<dr::Receipt>::start(handoff::sendDiagnosticReport(*engine, report));
    }
    // Counts by path alone, so requests of other operations on the same server don't disturb the
    // result.
    std::size_t posts() const
    {
        return static_cast<std::size_t>(std::count_if(server->requests.begin(), server->requests.end(),
            [](const FakeTransport::Request& r) { return r.path == QStringLiteral("/diagnostics"); }));
    }
};

TEST_F(DiagnosticSendTest, TheLimitCountsUtf8Bytes)
{
    struct Case {
        const char* name;
        QString report;
        bool sent;
    };
    // The limit of 32,000 is in bytes, not characters. 10,700 characters of three bytes make
    // 32,100 and are refused, while 16,000 of two bytes make exactly 32,000 and pass.
    const Case cases[] = {
        {"exactly the limit", QString(32000, QLatin1Char('a')), true},
        {"one byte over", QString(32001, QLatin1Char('a')), false},
        {"three-byte characters", QString(10700, QChar(0x20AC)), false},
        {"two-byte characters at the limit", QString(16000, QChar(0x00E9)), true},
    };
    server->fallback = [](const FakeTransport::Request&) {
        return JSONValue::object({{QStringLiteral("code"), QStringLiteral("D-7KQ2PX")}});
    };
    for (const Case& c : cases) {
        // The server is shared by the cases, so the count of posts has to start again for each
        // one.
        server->requests.clear();
        auto probe = send(c.report);
        // A refused send counts as done too, so this holds for both kinds of case.
        ASSERT_TRUE(probe->done()) << c.name;
        if (c.sent) {
            EXPECT_EQ(probe->value().code, QStringLiteral("D-7KQ2PX")) << c.name;
            ASSERT_EQ(posts(), 1u) << c.name;
            EXPECT_EQ(server->requests[0].method, QStringLiteral("POST"));
            EXPECT_EQ(server->requests[0].body, JSONValue::object({{QStringLiteral("text"), c.report}})) << c.name;
            continue;
        }
        EXPECT_EQ(posts(), 0u) << c.name;
        try {
            probe->rethrow();
            // Reached only if rethrow has no error to throw, which means the report went through.
            ADD_FAILURE() << c.name << " was sent";
        } catch (const EngineError& error) {
            EXPECT_EQ(error, EngineError::invalid(QStringLiteral("That report is too long (at most 32,000).")));
        }
    }
}

TEST_F(DiagnosticSendTest, OfflineComesBeforeTheSize)
{
    engine->setOffline(true);
    // Also over the size limit, so the kind of error shows which check came first.
    auto probe = send(QString(40000, QLatin1Char('a')));
    ASSERT_TRUE(probe->failed());
    try {
        probe->rethrow();
    } catch (const EngineError& error) {
        EXPECT_EQ(error.kind(), EngineError::Kind::Offline);
    }
    EXPECT_TRUE(server->requests.empty());
}

TEST_F(DiagnosticSendTest, ReceiptsAndMalformedReplies)
{
    struct Case {
        const char* name;
        JSONValue reply;
        std::optional<dr::Receipt> receipt;
    };
    const QString code = QStringLiteral("D-ABC234");
    // A blank or mistyped support address costs only the address, and the receipt still stands.
    // Without a string as the code there is no receipt at all.
    const Case cases[] = {
        {"trimmed support", JSONValue::object({{QStringLiteral("code"), code}, {QStringLiteral("support_email"), QStringLiteral(" \n help@tally.example \t")}}),
         dr::Receipt{code, QStringLiteral("help@tally.example")}},
        {"blank support", JSONValue::object({{QStringLiteral("code"), code}, {QStringLiteral("support_email"), QStringLiteral(" ")}}),
         dr::Receipt{code, std::nullopt}},
        {"support not a string", JSONValue::object({{QStringLiteral("code"), code}, {QStringLiteral("support_email"), 7}}),
         dr::Receipt{code, std::nullopt}},
        {"no code", JSONValue::object({{QStringLiteral("ok"), true}}), std::nullopt},
        {"an array", JSONValue::array({code}), std::nullopt},
        {"a numeric code", JSONValue::object({{QStringLiteral("code"), 42}}), std::nullopt},
        {"null", JSONValue(), std::nullopt},
    };
    for (const Case& c : cases) {
        server->answer(QStringLiteral("POST"), QStringLiteral("/diagnostics"), c.reply);
        auto probe = send(QStringLiteral("report"));
        ASSERT_TRUE(probe->done()) << c.name;
        // The turn has to be free again even when the reply is refused, or later requests would
        // wait behind it.
        EXPECT_FALSE(engine->networkBusy()) << c.name;
        if (c.receipt) {
            EXPECT_EQ(probe->value(), *c.receipt) << c.name;
            continue;
        }
        try {
            probe->rethrow();
            ADD_FAILURE() << c.name << " gave a receipt";
        } catch (const ApiError& error) {
            EXPECT_EQ(error.status(), 500) << c.name;
            EXPECT_EQ(error.body(), JSONValue::object({})) << c.name;
        }
    }
}

TEST_F(DiagnosticSendTest, ServerFailuresPassThroughAndReleaseTheTurn)
{
    // Only the 413 carries a support address, with spaces around it. The 500 has a null body,
    // which must come through unchanged as well.
    const std::pair<int, JSONValue> failures[] = {
        {401, JSONValue::object({{QStringLiteral("error"), QStringLiteral("unauthorized")}})},
        {413, JSONValue::object({{QStringLiteral("error"), QStringLiteral("too_large")},
                                 {QStringLiteral("support_email"), QStringLiteral(" ops@tally.example ")}})},
        {429, JSONValue::object({{QStringLiteral("retry_after"), 30}})},
        {500, JSONValue()},
    };
    for (const auto& [status, body] : failures) {
        server->answerStatus(QStringLiteral("POST"), QStringLiteral("/diagnostics"), status, body);
        auto probe = send(QStringLiteral("report"));
        ASSERT_TRUE(probe->failed());
        EXPECT_FALSE(engine->networkBusy());
        try {
            probe->rethrow();
        } catch (const ApiError& error) {
            EXPECT_EQ(error.status(), status);
            EXPECT_EQ(error.body(), body);
        }
        // The address is read from the error's body and trimmed; the other failures must give
        // none.
        EXPECT_EQ(dr::support(probe->error()),
                  status == 413 ? std::optional(QStringLiteral("ops@tally.example")) : std::nullopt);
    }
    // Support is asked for any exception, so another type of error, or a body that is an array
    // holding just the word, has to give no value.
    EXPECT_EQ(dr::support(std::make_exception_ptr(EngineError::offline())), std::nullopt);
    EXPECT_EQ(dr::support(std::make_exception_ptr(ApiError(400, JSONValue::array({QStringLiteral("support_email")})))),
              std::nullopt);
}

TEST_F(DiagnosticSendTest, ASendWaitsBehindTheRunningNetworkOperation)
{
    // The held reply keeps the first operation in the network lock until the test resolves it.
    server->hold(QStringLiteral("GET"), QStringLiteral("/root"));
    auto round = TaskProbe<JSONValue>::start(engine->withNetworkLock([this]() {
        return server->request(QStringLiteral("GET"), QStringLiteral("/root"), JSONValue::object({}));
    }));
    server->answer(QStringLiteral("POST"), QStringLiteral("/diagnostics"),
                   JSONValue::object({{QStringLiteral("code"), QStringLiteral("D-WAIT22")}}));
    auto probe = send(QStringLiteral("report"));
    // The send has started and queued up as the one waiter, but its request must not have left
    // yet.
    EXPECT_FALSE(probe->done());
    EXPECT_EQ(posts(), 0u);
    EXPECT_EQ(engine->networkWaiterCount(), 1u);

    // Resolving ends the first operation and passes the turn on within this call, so both probes
    // can be checked right after it.
    server->held(0).resolve(JSONValue::object({}));
    ASSERT_TRUE(round->done());
    ASSERT_TRUE(probe->done());
    EXPECT_EQ(probe->value().code, QStringLiteral("D-WAIT22"));
    EXPECT_EQ(posts(), 1u);
    EXPECT_FALSE(engine->networkBusy());
}

TEST(DiagnosticSentences, WithAndWithoutASupportAddress)
{
    EXPECT_EQ(dr::sent(QStringLiteral("D-1"), QStringLiteral("help@tally.example")),
              QStringLiteral("Sent. If you write to help@tally.example, mention D-1."));
    EXPECT_EQ(dr::sent(QStringLiteral("D-1"), std::nullopt), QStringLiteral("Sent. If you write about it, mention D-1."));
    EXPECT_EQ(dr::copyInstead(QStringLiteral("help@tally.example")),
              QStringLiteral("You can copy the report and email it to help@tally.example instead."));
    EXPECT_EQ(dr::copyInstead(std::nullopt), QStringLiteral("Copy the report and send it to whoever runs your server."));
    // The menu title ends in the single ellipsis character, not in three dots.
    EXPECT_EQ(dr::menuTitle(), dr::title() + QChar(0x2026));
}

} // namespace
} // namespace tf
