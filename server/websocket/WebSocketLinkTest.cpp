#include "server/socket/SocketHub.h"
#include "testing/server/BareClient.h"
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

namespace tf::server {
namespace {

using namespace testing;

constexpr qint64 MiB = 1024 * 1024;

// A reader that stops reading on a busy page is closed at its bound, with
// 1008 waiting behind what it was sent; the others get every change.
TEST(WebSocketLink, ASlowReaderIsClosedAtItsBoundAndTheOthersGoOn)
{
    Harness h([](ServerOptions& o) { o.socketBacklogBytes = MiB; });
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    const QString listId = newId();
    object(ann.createList(listId, QStringLiteral("Busy")));
    const QString taskId = newId();
    object(ann.createTask(taskId, listId, QStringLiteral("Plan")));
    const JSONValue page = object(ann.post(QStringLiteral("/pages"),
        JSONValue::object({{"id", newId()}, {"task_id", taskId}, {"list_id", listId}, {"body", "AAEC"}, {"plain_text", ""},
            {"revision", 0}})));
    const QString topic = QStringLiteral("page:") + textAt(page, "id");

    TestSocket writer(TestSocket::url(h.base(), ann.token));
    TestSocket reader(TestSocket::url(h.base(), ann.token));
    BareClient slow(h.server().port(), ann.token);
    slow.sendText("[\"1\",\"1\",\"" + topic.toUtf8() + "\",\"phx_join\",{}]");
    ASSERT_EQ(textAt(writer.join(topic), "status"), QStringLiteral("ok"));
    ASSERT_EQ(textAt(reader.join(topic), "status"), QStringLiteral("ok"));
    // Nothing waited for the bare client's join reply: its join may land last.
    ASSERT_TRUE(spinUntil([&] { return h.server().hub().socketsOn(topic).size() == 3u; }));
    slow.stopReading();

    // Sent until the slow one is closed, which must come before the loop
    // ends: the bound and what the sockets themselves hold are far less.
    const QString data = QString(2 * MiB, QLatin1Char('A'));
    int sent = 0;
    auto change = [&] {
        ++sent;
        return textAt(writer.call(topic, QStringLiteral("changes"), JSONValue::object({{"data", data}})), "status");
    };
    while (sent < 40 && h.server().hub().socketsOn(topic).size() == 3)
        ASSERT_EQ(change(), QStringLiteral("ok"));
    ASSERT_EQ(h.server().hub().socketsOn(topic).size(), 2u);
    EXPECT_EQ(slow.readToClose(), 1008);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(change(), QStringLiteral("ok"));
    for (int i = 0; i < sent; ++i)
        ASSERT_TRUE(reader.waitForPush(topic, QStringLiteral("changes"))) << i;
}

} // namespace
} // namespace tf::server
