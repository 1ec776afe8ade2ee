/*
 * Pins down how DiagnosticLog keeps, describes and returns problems, and how a single Problem
 * travels through JSON. The tests that record build their own log instead of using shared(), so
 * entries can't leak from one test into another. Errors reach the log's code in two ways: as an
 * exception_ptr handed straight to describe, or as an exception given to record, which stores the
 * described text as the message. Times are offsets from one fixed t0, so no expected value depends
 * on the clock.
 */
#include "core/net/DiagnosticLog.h"

#include "core/model/values/EngineError.h"
#include "core/net/ApiError.h"
#include "core/net/NetworkError.h"
#include "core/net/WebSocketError.h"
#include "core/net/PhoenixClient.h"

#include <gtest/gtest.h>

#include <system_error>
#include <thread>

namespace tf {
namespace {

using Client = PhoenixClient::ClientError;

// UTC matters here: the JSON test expects "2024-03-01T09:00:00.250Z" from this value, whatever the
// time zone of the machine.
const QDateTime t0(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC);

TEST(DiagnosticLogTest, keepsTheNewestFiftyInRecordingOrder)
{
    DiagnosticLog log;
    EXPECT_TRUE(log.entries().empty());
    for (int i = 1; i <= 51; ++i) {
        // Dates out of order: the ring keeps recording order, not date order.
        log.record("sync", QString::number(i), t0.addSecs(i % 2 ? i : -i));
    }
    const auto entries = log.entries();
    // An ASSERT, because front() and back() on an empty vector would be undefined behaviour.
    ASSERT_EQ(entries.size(), 50u);
    // 51 entries into 50 places push out "1", the first recorded. Sorting by date would put "50"
    // in front instead, as its date is t0 - 50 s.
    EXPECT_EQ(entries.front().message, "2");
    EXPECT_EQ(entries.back().message, "51");
    log.clear();
    EXPECT_TRUE(log.entries().empty());
}

TEST(DiagnosticLogTest, recordingFromManyThreadsLosesNothingBeyondTheCap)
{
    DiagnosticLog log;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&log] {
            for (int i = 0; i < 100; ++i) {
                log.record("edit", "x", t0);
                // Reads while other threads write: 400 records arrive in all, and no reader may
                // catch the log above its cap, not even for a moment between adding and trimming.
                EXPECT_LE(log.entries().size(), DiagnosticLog::capacity);
            }
        });
    }
    for (auto& thread : threads) {
        // The threads hold the log by reference, and destroying a std::thread that is still
        // joinable ends the program, so the joins come before the final count.
        thread.join();
    }
    EXPECT_EQ(log.entries().size(), 50u);
}

// Adds nothing to std::exception, so the expected "Unusual" has to come from the type's own name,
// with the enclosing namespaces left off.
struct Unusual : std::exception {};

TEST(DiagnosticLogTest, describeKeepsOnlyStatusesCodesAndKinds)
{
    auto api = [](int status, JSONValue body) { return std::make_exception_ptr(ApiError(status, std::move(body))); };
    // The message is there to be left out: "secret title" appears in no expected text, so a
    // description that quoted it would fail the comparison.
    auto withCode = [](const QString& code) { return JSONValue::object({{"error", code}, {"message", "secret title"}}); };
    struct Case {
        const char* name;
        std::exception_ptr error;
        QString text;
    };
    // The server's code appears in brackets for "rate_limited" and for 40 letters; the other codes
    // leave just the status. The trailing line break has its own case because "$" in a regular
    // expression can also match before a final newline.
    const std::vector<Case> cases {
        {"429 with code", api(429, withCode("rate_limited")), "the server answered 429 (rate_limited)"},
        {"500 without code", api(500, JSONValue()), "the server answered 500"},
        {"capitals", api(400, withCode("Bad")), "the server answered 400"},
        {"digits", api(400, withCode("e1")), "the server answered 400"},
        {"dash", api(400, withCode("a-b")), "the server answered 400"},
        {"space", api(400, withCode("a b")), "the server answered 400"},
        {"empty", api(400, withCode("")), "the server answered 400"},
        {"41 letters", api(400, withCode(QString(41, 'a'))), "the server answered 400"},
        {"trailing line break", api(400, withCode("rate_limited\n")), "the server answered 400"},
        {"40 letters", api(400, withCode(QString(40, 'a'))), "the server answered 400 (" + QString(40, 'a') + ")"},
        {"not found", std::make_exception_ptr(EngineError::notFound("my secret list")), "not found"},
        {"invalid", std::make_exception_ptr(EngineError::invalid("Title too long")), "refused before sending"},
        {"offline", std::make_exception_ptr(EngineError::offline()), "offline"},
        {"not connected", std::make_exception_ptr(Client(Client::Kind::notConnected)), "socket not connected"},
        {"timeout", std::make_exception_ptr(Client(Client::Kind::timeout)), "socket timed out"},
        {"closed", std::make_exception_ptr(Client(Client::Kind::closed)), "socket closed"},
        {"join failed", std::make_exception_ptr(Client(Client::Kind::joinFailed, "private words")),
            "the server refused the socket's join"},
        {"network", std::make_exception_ptr(NetworkError(QNetworkReply::HostNotFoundError, "host x")),
            QStringLiteral("network error %1").arg(int(QNetworkReply::HostNotFoundError))},
        {"socket never opened", std::make_exception_ptr(WebSocketError("the server could not be reached: refused", true)),
            "server unreachable"},
        {"socket broke", std::make_exception_ptr(WebSocketError("the WebSocket closed (code 1006)")), "socket broke"},
        {"posix", std::make_exception_ptr(std::system_error(28, std::generic_category())), "system error 28"},
        {"other", std::make_exception_ptr(JSONError("at line 3")), "JSONError"},
        {"outside our namespace", std::make_exception_ptr(Unusual()), "Unusual"},
        {"not an exception", std::make_exception_ptr(42), "unknown error"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DiagnosticLog::describe(c.error), c.text) << c.name;
    }
}

TEST(DiagnosticLogTest, recordingAnErrorStoresItsDescription)
{
    DiagnosticLog log;
    log.record("diagnostic", ApiError(503, JSONValue()), t0);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0], (DiagnosticReport::Problem {t0, "diagnostic", "the server answered 503"}));
}

TEST(DiagnosticLogTest, problemsRoundTripThroughJSONAndNeedAllKeys)
{
    // The 250 ms would be lost in a format that stops at seconds, so the round trip covers the
    // milliseconds too.
    const DiagnosticReport::Problem problem {t0.addMSecs(250), "sync", "offline"};
    EXPECT_EQ(DiagnosticReport::Problem::fromJSON(problem.toJSON()), problem);
    EXPECT_EQ(problem.toJSON()[QStringLiteral("at")]->stringValue(), QStringLiteral("2024-03-01T09:00:00.250Z"));
    for (const char* missing : {"at", "kind", "message"}) {
        // Copied from a complete object in each round, so exactly one key is missing when fromJSON
        // runs.
        JSONValue::Object object = *problem.toJSON().objectValue();
        object.erase(QString::fromLatin1(missing));
        EXPECT_THROW(DiagnosticReport::Problem::fromJSON(JSONValue(object)), JSONError) << missing;
    }
    // Qt accepts this text as local time, so the refusal has to come from the separate check for a
    // zone.
    EXPECT_THROW(DiagnosticReport::Problem::fromJSON(
                     JSONValue::object({{"at", "2024-03-01T09:00:00"}, {"kind", "sync"}, {"message", "m"}})),
        JSONError)
        << "a date without a zone";
}

} // namespace
} // namespace tf
