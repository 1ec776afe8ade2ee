#include "server/socket/PhoenixFrame.h"

#include <gtest/gtest.h>

namespace tf::server {
namespace {

QByteArray frameWithPayload(const QByteArray& payload)
{
    return "[null,\"1\",\"user:me\",\"request\"," + payload + "]";
}

QByteArray repeated(const QByteArray& item, int count)
{
    QByteArray out = "[";
    out.reserve(item.size() * count + count + 2);
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ',';
        out += item;
    }
    return out + ']';
}

// Past the bound only the head is read: the frame keeps its topic, event
// and references for its refusal, and no payload.
TEST(PhoenixFrame, MessagesPastTheParsedMemoryBoundKeepOnlyTheirHead)
{
    using Unread = PhoenixFrame::Unread;
    struct Case {
        const char* name;
        QByteArray payload;
        Unread unread;
    };
    const Case cases[] = {
        {"one long text", "{\"text\":\"" + QByteArray(3 * 1024 * 1024, 'a') + "\"}", Unread::no},
        {"a thousand small objects", "{\"objects\":" + repeated("{}", 1000) + "}", Unread::no},
        // About 2 MiB of text that would parse to far over the bound.
        {"a million empty objects", "{\"objects\":" + repeated("{}", 1'000'000) + "}", Unread::tooManyValues},
        {"a million empty arrays", "{\"objects\":" + repeated("[]", 1'000'000) + "}", Unread::tooManyValues},
        {"nested past the cap", QByteArray(100, '[') + QByteArray(100, ']'), Unread::nestedTooDeeply},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PhoenixFrame> frame = PhoenixFrame::parse(frameWithPayload(c.payload));
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->unread, c.unread);
        EXPECT_EQ(frame->event, QStringLiteral("request"));
        EXPECT_EQ(frame->topic, QStringLiteral("user:me"));
        EXPECT_EQ(frame->ref, QStringLiteral("1"));
        EXPECT_FALSE(frame->joinRef);
        EXPECT_EQ(frame->payload.isNull(), c.unread != Unread::no);
    }
}

// A head that is no frame's stays no frame, however large its payload.
TEST(PhoenixFrame, LargeMessagesWithoutAFramesHeadAreNotFrames)
{
    const QByteArray large = repeated("{}", 1'000'000);
    const QByteArray heads[] = {
        "[null,\"1\",\"user:me\"," + large + "]",
        "[null,1,\"user:me\",\"request\"," + large + "]",
        "{\"a\":" + large + "}",
    };
    for (const QByteArray& text : heads) {
        SCOPED_TRACE(text.left(40).constData());
        EXPECT_FALSE(PhoenixFrame::parse(text));
    }
}

// Escaped quotes in the head do not end its texts early.
TEST(PhoenixFrame, AnEscapedHeadIsReadWhole)
{
    const std::optional<PhoenixFrame> frame = PhoenixFrame::parse(
        " [ \"j\\\"1\" , null ,\"user:a\\\\\",\"request\"," + repeated("[]", 1'000'000) + "]");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->unread, PhoenixFrame::Unread::tooManyValues);
    EXPECT_EQ(frame->joinRef, QStringLiteral("j\"1"));
    EXPECT_FALSE(frame->ref);
    EXPECT_EQ(frame->topic, QStringLiteral("user:a\\"));
}

} // namespace
} // namespace tf::server
