#include "server/socket/SocketHub.h"
#include "server/websocket/WebSocketFrame.h"
#include "server/websocket/WebSocketLink.h"
#include "testing/server/BareClient.h"
#include "testing/server/SyncTestClient.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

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

// A frame the kernel takes only in part keeps its place: a frame sent
// after it waits behind its rest, even when the peer has made room in the
// kernel meanwhile, and none of its bytes is lost.
TEST(WebSocketLink, AFrameTheKernelTakesInPartKeepsItsPlace)
{
    constexpr int smallBuffer = 64 * 1024;
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, listener.serverPort());
    ASSERT_TRUE(peer.waitForConnected(5000));
    peer.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, smallBuffer);
    ASSERT_TRUE(listener.waitForNewConnection(5000));
    // As the socket threads take a plain connection: by a copy of its descriptor.
    std::unique_ptr<QTcpSocket> accepted(listener.nextPendingConnection());
    accepted->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, smallBuffer);
    const qintptr descriptor = ::dup(static_cast<int>(accepted->socketDescriptor()));
    accepted->abort();
    WebSocketLink link(descriptor, {}, WebSocketLink::Limits{});
    link.start();

    const QByteArray first = WebSocketFrame::text(QByteArray(MiB, 'a'));
    const QByteArray second = WebSocketFrame::text("after");
    link.send(first);
    // All the kernel holds is read without turning the event loop, so the
    // link's socket has not written the rest of the first frame when the
    // second comes.
    QByteArray got;
    while (peer.waitForReadyRead(200))
        got += peer.readAll();
    ASSERT_LT(got.size(), first.size()) << "the kernel took the whole frame: nothing was left to wait";
    link.send(second);
    spinUntil([&] {
        got += peer.readAll();
        return got.size() >= first.size() + second.size();
    });
    ASSERT_EQ(got.size(), first.size() + second.size());
    EXPECT_TRUE(got.startsWith(first));
    EXPECT_TRUE(got.endsWith(second));
}

} // namespace
} // namespace tf::server
