/*
 * Checks the limits on incoming messages through real sockets opened against a test harness. A
 * message over the byte cap ends the connection, while one that is small in bytes but costly once
 * parsed only gets an error reply. The second test sends its cases one after another on one
 * socket, then makes an ordinary request there to show that the connection still works.
 */
#include "testing/server/SyncTestClient.h"

#include <gtest/gtest.h>

namespace tf::server {
namespace {

using testing::Harness;
using testing::SyncTestClient;
using testing::TestSocket;
using testing::at;

TEST(ChannelSocket, MessageOverTheCapClosesWith1009)
{
    Harness h;
    TestSocket socket(TestSocket::url(h.base(), "any"));
    ASSERT_TRUE(socket.isOpen());
    // 17 MiB of one-byte characters, just above the 16 MiB of ChannelSocket::maxMessageBytes.
    socket.sendText(QString(17 * 1024 * 1024, QLatin1Char('x')));
    EXPECT_TRUE(testing::spinUntil([&] { return socket.closed; }, 30000));
    EXPECT_EQ(socket.closeCode, 1009);
}

QByteArray repeated(const QByteArray& item, int count, const QByteArray& open, const QByteArray& close)
{
    QByteArray out = open;
    // One comma per item is one more than needed: three "{}" in brackets reserve 6 + 3 + 2 = 11
    // bytes for a text of 10.
    out.reserve(item.size() * count + count + open.size() + close.size());
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ',';
        out += item;
    }
    return out + close;
}

// A message under the size cap that would take too much memory once parsed
// (or nests too deeply) is answered with its refusal, as its REST form is,
// on its own reference; the socket stays and answers what follows.
TEST(ChannelSocket, MessagesTooLargeOnceParsedAreRefusedAndTheSocketGoesOn)
{
    Harness h;
    SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    const QByteArray topic = "user:" + ann.userId.toUtf8();
    struct Case {
        const char* name;
        QByteArray event;
        QByteArray payload;
        JSONValue response;
    };
    // Two million bytes of items, 999,999 commas and two brackets make about 3 MB, so the byte cap
    // is not what refuses it.
    const QByteArray manyValues = repeated("{}", 1'000'000, "[", "]");
    // Only 400 bytes, but 200 arrays inside each other.
    const QByteArray deep = QByteArray(200, '[') + QByteArray(200, ']');
    auto refused = [](const char* message) {
        return JSONValue::object({{"status", 413},
            {"body", JSONValue::object({{"error", "too_large"}, {"message", message}})}});
    };
    const Case cases[] = {
        {"a request of a million empty values", "request",
            "{\"method\":\"POST\",\"path\":\"/tasks\",\"params\":{\"title\":" + manyValues + "}}",
            refused("The request body holds too many values")},
        {"a request nested too deeply", "request",
            "{\"method\":\"POST\",\"path\":\"/tasks\",\"params\":{\"title\":" + deep + "}}",
            refused("The request body is nested too deeply")},
        {"another event of a million empty values", "in_use", "{\"state\":" + manyValues + "}",
            JSONValue::object({{"reason", "too_large"}})},
    };
    TestSocket& socket = ann.socket();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reference holds an escaped quote: big\"1 on the wire is big"1 once decoded, so the
        // refusal must carry the decoded value, correctly escaped again.
        const QByteArray ref = "big\\\"" + QByteArray::number(++n);
        socket.sendText(QString::fromUtf8("[null,\"" + ref + "\",\"" + topic + "\",\"" + c.event + "\"," + c.payload + "]"));
        const auto reply = socket.waitFor([&](const JSONValue& frame) {
            // Other frames may arrive in between; only a five-item phx_reply ends the wait.
            const auto* items = frame.arrayValue();
            return items && items->size() == 5 && (*items)[3] == JSONValue("phx_reply");
        });
        ASSERT_TRUE(reply);
        const JSONValue::Array& items = *reply->arrayValue();
        EXPECT_EQ(items[1], JSONValue(QStringLiteral("big\"%1").arg(n)));
        EXPECT_EQ(items[2], JSONValue(QString::fromUtf8(topic)));
        EXPECT_EQ(at(items[4], "status"), JSONValue("error"));
        EXPECT_EQ(at(items[4], "response"), c.response);
    }
    const QString taskId = testing::newId();
    // A valid request on the same socket and topic must still be carried out.
    const JSONValue created = socket.call(QString::fromUtf8(topic), QStringLiteral("request"),
        JSONValue::object({{"method", "POST"}, {"path", "/tasks"},
            {"params", SyncTestClient::taskBody(taskId, ann.inboxId(), QStringLiteral("Tea"))}}));
    EXPECT_EQ(at(created, "status"), JSONValue("ok"));
    EXPECT_FALSE(socket.closed);
}

} // namespace
} // namespace tf::server
