// The account-feature requests on a scripted transport: bodies, the counts,
// the addresses, and what a failure leaves.

#include "core/agents/AccountFeatures.h"

#include "core/model/values/UUIDv7.h"
#include "core/net/ApiError.h"
#include "platform/async/Blocking.h"
#include "testing/sync/SyncEngineFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace tf::testing {
namespace {

using Request = FakeTransport::Request;

// The tests run the engine with blockOn and then read server->requests, the record of what reached
// the scripted transport. That record grows across calls within a test, so a test that counts
// requests per case clears it before each one.
class AccountFeatures : public SyncEngineFixture {
protected:
    // The round after a change finds the server's tree unchanged; every
    // other request not scripted is answered empty.
    void SetUp() override
    {
        // The match is on the path alone, whatever the method. An empty object suits the imports,
        // whose counts then read as zero, but not the address calls, which need a "url" and so
        // have their replies scripted in the test.
        server->fallback = [](const Request& r) {
            return r.path == QLatin1String("/root") ? JSONValue::object({{"unchanged", true}}) : JSONValue::Object{};
        };
    }

    // Leaves out the GETs of the sync round, so that a test can count the requests that change
    // something; anything but a GET is kept, a DELETE too. The result is a copy and outlives a
    // later clear of server->requests.
    std::vector<Request> posts() const
    {
        std::vector<Request> out;
        for (const Request& r : server->requests) {
            if (r.method != QLatin1String("GET"))
                out.push_back(r);
        }
        return out;
    }
};

TEST_F(AccountFeatures, BodiesAsWritten)
{
    // Used both as the argument and inside the expected body, so the comparison shows that the
    // lists travel unaltered under the "lists" key.
    const JSONValue lists = JSONValue::array({JSONValue::object({{"title", "Groceries"}, {"tasks", JSONValue::array({})}})});
    // Each row carries a function instead of a task, so nothing runs until the loop calls it with
    // the engine. With no files and no lists the expected body is an empty object: neither key may
    // appear with an empty array or a null.
    const struct {
        const char* what;
        std::function<QCoro::Task<ImportCounts>(SyncEngine&)> run;
        const char* path;
        JSONValue body;
    } cases[] = {
        {"nothing to send", [](SyncEngine& e) { return agents::importFrom(e, "todoist", {}); }, "/import/todoist",
         JSONValue::Object{}},
        {"files only",
         [](SyncEngine& e) {
             // The content of a.json is itself JSON, yet it is expected back as a string and not
             // as a parsed object. Arrays compare in order, so a.json must also stay ahead of
             // b.txt.
             return agents::importFrom(e, "things", {{"a.json", "{\"x\":1}"}, {"b.txt", "ünïcode"}});
         },
         "/import/things",
         JSONValue::object({{"files", JSONValue::array({JSONValue::object({{"name", "a.json"}, {"content", "{\"x\":1}"}}),
                                                        JSONValue::object({{"name", "b.txt"}, {"content", "ünïcode"}})})}})},
        {"lists only", [lists](SyncEngine& e) { return agents::importFrom(e, "generic", {}, lists); }, "/import/generic",
         JSONValue::object({{"lists", lists}})},
        {"a source is one segment", [](SyncEngine& e) { return agents::importFrom(e, "a/../b", {}); },
         "/import/a%2F..%2Fb", JSONValue::Object{}},
        {"a backup array goes as it is",
         [](SyncEngine& e) { return agents::importVellumtask(e, QByteArray("[1, {\"a\": true}]")); },
         "/import/vellumtask", JSONValue::array({1, JSONValue::object({{"a", true}})})},
        {"a backup object unwrapped",
         [](SyncEngine& e) { return agents::importVellumtask(e, QByteArray(" {\"lists\": []} ")); }, "/import/vellumtask",
         JSONValue::object({{"lists", JSONValue::array({})}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the clear the second row would find two posts, its own and the first row's, and
        // the size check would end the test.
        server->requests.clear();
        blockOn(c.run(*engine));
        const std::vector<Request> sent = posts();
        // An ASSERT, because sent[0] is read next and an empty vector has no such element.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, QStringLiteral("POST"));
        // The path is compared in its escaped form: the source a/../b must arrive as a%2F..%2Fb,
        // each slash turned into %2F and the dots left alone, so that it cannot step out of
        // /import/.
        EXPECT_EQ(sent[0].path, QString::fromLatin1(c.path));
        EXPECT_EQ(sent[0].body, c.body) << sent[0].body.description().toStdString();
        // The round that follows walks from the root.
        EXPECT_EQ(server->requests.back().method + server->requests.back().path, QStringLiteral("GET/root"))
            << server->requests.back().path.toStdString();
    }
}

TEST_F(AccountFeatures, ADuplicateSendsTheIdItReturns)
{
    // First without a title, then with one. The whole body is compared, so a missing title has to
    // leave the key out; a null or an empty text under "title" would fail the first pass.
    for (const std::optional<QString>& title : {std::optional<QString>(), std::optional<QString>("Trip again")}) {
        server->requests.clear();
        const QString id = blockOn(agents::duplicateList(*engine, "l1", title));
        const std::vector<Request> sent = posts();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].path, QStringLiteral("/lists/l1/duplicate"));
        // The id is new on every call, so the expected body is built from the returned one.
        // Equality then proves that the id sent and the id returned are the same.
        JSONValue::Object expected{{QStringLiteral("id"), id}};
        if (title)
            expected.emplace(QStringLiteral("title"), *title);
        EXPECT_EQ(sent[0].body, JSONValue(expected));
        // A UUIDv7 carries its creation time in milliseconds. Reading the fixture's time back out
        // of the id shows that it was made from the engine's clock and not from the system's.
        EXPECT_EQ(UUIDv7::dateOf(id), std::optional<QDateTime>(clock.now()));
    }
}

TEST_F(AccountFeatures, CountsRead)
{
    // Fractions are cut toward zero, so 17.9 gives 17 and -1.5 gives -1 with its sign kept. 1e300
    // is too large for the count and reads as 0, not as the largest integer. The text "2" and the
    // value true are not converted, and a reply that is no object gives two zeros instead of an
    // error.
    const struct {
        JSONValue reply;
        ImportCounts counts;
    } cases[] = {
        {JSONValue::object({{"lists", 2}, {"tasks", 17.9}}), {2, 17}},
        {JSONValue::object({{"lists", 2}}), {2, 0}},
        {JSONValue::object({{"lists", "2"}, {"tasks", true}}), {0, 0}},
        {JSONValue::object({{"lists", -1.5}, {"tasks", 1e300}}), {-1, 0}},
        {JSONValue::array({2, 17}), {0, 0}},
        {JSONValue(), {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.description().toStdString());
        // Read directly first and then through a whole import: if only the second check fails, the
        // fault lies in the request's path and not in the reading of the counts.
        EXPECT_EQ(ImportCounts::fromJSON(c.reply), c.counts);
        server->answer("POST", "/import/generic", c.reply);
        EXPECT_EQ(blockOn(agents::importFrom(*engine, "generic", {{"f", "x"}})), c.counts);
    }
}

TEST_F(AccountFeatures, AddressesNeedAUsableURL)
{
    server->answer("POST", "/calendar_feed", JSONValue::object({{"url", "http://127.0.0.1:4000/calendar/t.ics"}}));
    EXPECT_EQ(blockOn(agents::calendarFeedURL(*engine)), QUrl(QStringLiteral("http://127.0.0.1:4000/calendar/t.ics")));
    server->answer("POST", "/mail_url", JSONValue::object({{"url", "mailto:in+t@mail.invalid"}}));
    EXPECT_EQ(blockOn(agents::mailInURL(*engine)), QUrl(QStringLiteral("mailto:in+t@mail.invalid")));
    EXPECT_EQ(server->requests.back().body, JSONValue::Object{});

    // The replies go from no "url" at all, through a number and an empty text, to a text that is
    // no valid URL because of the space in its host. The last one is an address, but as the bare
    // reply and not under "url". The missing column is the name the error has to carry.
    const struct {
        const char* path;
        JSONValue reply;
        std::function<QCoro::Task<QUrl>(SyncEngine&)> run;
        const char* missing;
    } cases[] = {
        {"/calendar_feed", JSONValue::Object{}, agents::calendarFeedURL, "calendar feed"},
        {"/calendar_feed", JSONValue::object({{"url", 5}}), agents::calendarFeedURL, "calendar feed"},
        {"/calendar_feed", JSONValue::object({{"url", ""}}), agents::calendarFeedURL, "calendar feed"},
        {"/mail_url", JSONValue::object({{"url", "http://exa mple/"}}), agents::mailInURL, "mail url"},
        {"/mail_url", JSONValue("mailto:x@y"), agents::mailInURL, "mail url"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.description().toStdString());
        server->answer("POST", c.path, c.reply);
        try {
            blockOn(c.run(*engine));
            ADD_FAILURE() << "no error";
        } catch (const EngineError& e) {
            EXPECT_EQ(e, EngineError::notFound(QString::fromLatin1(c.missing)));
        }
        // The error must leave the network turn free; were it still held, the next row's call
        // would have to wait for it.
        EXPECT_FALSE(engine->networkBusy());
    }

    server->requests.clear();
    blockOn(agents::turnOffCalendarFeed(*engine));
    // The size counts GETs as well, so a single request means that turning the feed off runs no
    // sync round, unlike a duplicate or an import.
    ASSERT_EQ(server->requests.size(), 1u);
    EXPECT_EQ(server->requests[0].method, QStringLiteral("DELETE"));
    EXPECT_EQ(server->requests[0].path, QStringLiteral("/calendar_feed"));
}

TEST_F(AccountFeatures, OfflineNothingIsSentNorDecoded)
{
    engine->setOffline(true);
    // The calls differ in result type, so small coroutines drop the results and give the rows one
    // common type; the turn-off already returns Task<void> and is passed on directly. The backup
    // row sends text that is not JSON and still has to end with the offline error, which shows
    // that the offline check comes before the decoding.
    const std::function<QCoro::Task<void>(SyncEngine&)> runs[] = {
        [](SyncEngine& e) -> QCoro::Task<void> { co_await agents::duplicateList(e, "l1"); },
        [](SyncEngine& e) -> QCoro::Task<void> { co_await agents::calendarFeedURL(e); },
        [](SyncEngine& e) -> QCoro::Task<void> { co_await agents::mailInURL(e); },
        [](SyncEngine& e) { return agents::turnOffCalendarFeed(e); },
        [](SyncEngine& e) -> QCoro::Task<void> { co_await agents::importVellumtask(e, "not json"); },
        [](SyncEngine& e) -> QCoro::Task<void> { co_await agents::importFrom(e, "generic", {}); },
    };
    for (const auto& run : runs) {
        try {
            blockOn(run(*engine));
            ADD_FAILURE() << "no error";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.kind(), EngineError::Kind::Offline);
        }
    }
    // Checked once after the loop, as the record was never cleared: one request from any of the
    // calls would show here.
    EXPECT_TRUE(server->requests.empty());
}

TEST_F(AccountFeatures, FailuresBeforeAndAfterTheServersChange)
{
    // Bytes that are not JSON: the decoder's error, nothing sent.
    EXPECT_THROW(blockOn(agents::importVellumtask(*engine, "{lists")), JSONError);
    EXPECT_TRUE(server->requests.empty());

    // A refusal: thrown as it came, no round follows.
    for (const std::int64_t status : {401, 403, 404, 409, 422, 429, 500}) {
        SCOPED_TRACE(status);
        server->requests.clear();
        server->answerStatus("POST", "/lists/l1/duplicate", status, JSONValue::object({{"error", "x"}}));
        try {
            blockOn(agents::duplicateList(*engine, "l1"));
            ADD_FAILURE() << "no error";
        } catch (const ApiError& e) {
            EXPECT_EQ(e.status(), status);
        }
        // The record was cleared for this status, so a size of one is the refused POST itself and
        // leaves no room for a GET of /root.
        EXPECT_EQ(server->requests.size(), 1u);
    }

    // The request went through and the walk failed: the walk's error.
    for (const char* path : {"/lists/l1/duplicate", "/import/generic", "/import/vellumtask"}) {
        SCOPED_TRACE(path);
        // The POST succeeds with counts of 1 and 2, but an import's caller never gets them, since
        // the call ends with the walk's error.
        server->answer("POST", path, JSONValue::object({{"lists", 1}, {"tasks", 2}}));
        // The scripted answer takes precedence over the fallback from SetUp, which would report
        // the tree as unchanged and let the call succeed.
        server->answerStatus("GET", "/root", 503, JSONValue::object({{"error", "down"}}));
        try {
            // Wrapped in QLatin1String because == on two const char pointers compares addresses,
            // not text.
            if (QLatin1String(path) == QLatin1String("/import/vellumtask"))
                blockOn(agents::importVellumtask(*engine, "[]"));
            else if (QLatin1String(path) == QLatin1String("/import/generic"))
                blockOn(agents::importFrom(*engine, "generic", {}));
            else
                blockOn(agents::duplicateList(*engine, "l1"));
            ADD_FAILURE() << "no error";
        } catch (const ApiError& e) {
            EXPECT_EQ(e.status(), 503);
        }
    }
}

} // namespace
} // namespace tf::testing
