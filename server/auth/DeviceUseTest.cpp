/*
 * Runs batches of requests against a test server and counts the database commits each one causes.
 * The cases share one server, clock and counter and run in order: the uses left in memory by the
 * earlier ones are what the single commit a minute later writes. The last check reads the devices
 * table to see that those uses arrived.
 */
#include "platform/sql/Database.h"
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

#include <functional>

namespace tf::server {
namespace {

using namespace testing;

// Reads leave the database file alone: a device's last use waits in memory
// and is written with the others once a minute.
TEST(DeviceUse, ReadsCommitNothingAndAWriteCommitsOnce)
{
    // Time moves only when the test advances this clock, so no minute can pass in the middle of a
    // batch.
    FakeClock clock;
    Harness h({}, &clock);
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    SyncTestClient annLaptop(h, QStringLiteral("ann@example.org"));
    const QString listId = newId();
    ASSERT_EQ(ann.createList(listId, QStringLiteral("Groceries")).status, 200);
    const QString taskId = newId();
    // Kept whole, so that a later case can send the same task back as an update that changes
    // nothing.
    const JSONValue task = object(ann.createTask(taskId, listId, QStringLiteral("Milk")));
    TestSocket& socket = ann.socket();
    const QString topic = QStringLiteral("user:") + ann.userId;
    // Writes the uses noted during the set-up, so the cases start with none waiting.
    h.server().writeDeviceUses();

    int commits = 0;
    const sql::Observation counting = h.server().database().observe([&] { ++commits; });
    auto overSocket = [&](const char* method, const QString& path, const JSONValue& params) {
        const JSONValue reply = socket.call(topic, QStringLiteral("request"),
            JSONValue::object({{"method", method}, {"path", path}, {"params", params}}));
        EXPECT_EQ(textAt(reply, "status"), QStringLiteral("ok")) << reply.serialize().toStdString();
    };
    const QStringList restReads{QStringLiteral("/root"), QStringLiteral("/user"), QStringLiteral("/lists"),
        QStringLiteral("/list_memberships"), QStringLiteral("/lists/") + listId + QStringLiteral("/children"),
        QStringLiteral("/tasks?ids=") + taskId, QStringLiteral("/devices"), QStringLiteral("/security_events"),
        QStringLiteral("/history?list_id=") + listId, QStringLiteral("/export")};
    struct Case {
        const char* name;
        std::function<void()> run;
        int commits;
    };
    // The order matters: "another quiet minute" expects 0 only because the case before it has
    // already written every use and no request came in between.
    const Case cases[] = {
        {"100 reads over REST, from two devices",
            [&] {
                for (int i = 0; i < 100; ++i) {
                    // Even rounds use the laptop and odd ones the first device. With ten paths,
                    // each is read ten times and by the same device: "/root" falls to rounds 0,
                    // 10, 20 and so on, all the laptop's.
                    SyncTestClient& who = i % 2 ? ann : annLaptop;
                    const QString path = restReads[i % restReads.size()];
                    const HttpResult r = h.request(QStringLiteral("GET"), QStringLiteral("/api/v1") + path, {}, who.token);
                    EXPECT_EQ(r.status, 200) << path.toStdString();
                }
            },
            0},
        {"100 reads over the socket",
            [&] {
                // Two requests a round make the 100.
                for (int i = 0; i < 50; ++i) {
                    overSocket("GET", QStringLiteral("/root"), JSONValue::Object{});
                    overSocket("GET", QStringLiteral("/tasks"), JSONValue::object({{"ids", JSONValue::array({taskId})}}));
                }
            },
            0},
        {"a write over REST", [&] { object(ann.createTask(newId(), listId, QStringLiteral("Eggs"))); }, 1},
        {"a write over the socket",
            [&] { overSocket("POST", QStringLiteral("/tasks"), SyncTestClient::taskBody(newId(), listId, QStringLiteral("Tea"))); }, 1},
        {"an update that changes nothing", [&] { object(ann.put(QStringLiteral("/tasks/") + taskId, task)); }, 0},
        {"a minute later, every device's last use at once", [&] { clock.advance(std::chrono::seconds(60)); }, 1},
        {"another quiet minute", [&] { clock.advance(std::chrono::seconds(60)); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        commits = 0;
        c.run();
        EXPECT_EQ(commits, c.commits);
    }
    // The requests all ran before the clock first moved, so the time stored must be that of the
    // requests and not of the write a minute later.
    const QString stored = h.server().database().read([&](sql::Handle& handle) {
        return handle.queryOne(QStringLiteral("SELECT max(last_used_at) AS at FROM devices WHERE user_id = ?"), {ann.userId})
            ->text(QStringLiteral("at"));
    });
    EXPECT_EQ(stored, QStringLiteral("2024-01-01T00:00:00.000Z"));
}

} // namespace
} // namespace tf::server
