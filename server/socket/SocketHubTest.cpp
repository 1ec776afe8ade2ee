#include "server/socket/SocketHub.h"
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tf::server {
namespace {

using namespace testing;

// A push is written out once for each join reference: each socket still
// gets it under its own join's reference, the latest one after a repeated
// join, and once however often it joined.
TEST(SocketHub, EachSocketGetsAPushUnderItsOwnLatestJoin)
{
    // Two threads for eight sockets: each thread sends frames of every
    // reference.
    Harness h([](ServerOptions& o) { o.socketThreads = 2; });
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    const QString topic = QStringLiteral("user:") + ann.userId;
    struct Case {
        const char* name;
        // Calls made before the join, which move the socket's next
        // reference on, and joins made.
        int heartbeats;
        int joins;
        QString joinRef;
    };
    const std::vector<Case> cases = {
        {"a first join", 0, 1, QStringLiteral("1")},
        {"a join under another reference", 2, 1, QStringLiteral("3")},
        {"a join repeated", 0, 2, QStringLiteral("2")},
        {"a join under the first one's reference", 0, 1, QStringLiteral("1")},
    };
    const int each = 2;
    std::vector<std::unique_ptr<TestSocket>> sockets;
    for (int round = 0; round < each; ++round) {
        for (const Case& c : cases) {
            sockets.push_back(std::make_unique<TestSocket>(TestSocket::url(h.base(), ann.token)));
            for (int i = 0; i < c.heartbeats; ++i)
                sockets.back()->call(QStringLiteral("phoenix"), QStringLiteral("heartbeat"), JSONValue::Object{});
            for (int i = 0; i < c.joins; ++i)
                ASSERT_EQ(textAt(sockets.back()->join(topic), "status"), QStringLiteral("ok")) << c.name;
        }
    }
    object(ann.createTask(newId(), ann.inboxId(), QStringLiteral("Tea")));
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        const Case& c = cases[i % cases.size()];
        SCOPED_TRACE(c.name);
        TestSocket& socket = *sockets[i];
        const auto change = socket.waitFor([&](const JSONValue& f) {
            const auto* items = f.arrayValue();
            return items && items->size() == 5 && (*items)[2] == JSONValue(topic) && (*items)[3] == JSONValue("change");
        });
        ASSERT_TRUE(change);
        EXPECT_EQ((*change->arrayValue())[0], JSONValue(c.joinRef));
        EXPECT_EQ(socket.pushesSoFar(topic, QStringLiteral("change")), 0) << "the change came twice";
    }
}

} // namespace
} // namespace tf::server
