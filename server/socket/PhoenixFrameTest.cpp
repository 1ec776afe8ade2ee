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

TEST(PhoenixFrame, MessagesPastTheParsedMemoryBoundAreNotFrames)
{
    struct Case {
        const char* name;
        QByteArray payload;
        bool frame;
    };
    const Case cases[] = {
        {"one long text", "{\"text\":\"" + QByteArray(3 * 1024 * 1024, 'a') + "\"}", true},
        {"a thousand small objects", "{\"objects\":" + repeated("{}", 1000) + "}", true},
        // About 2 MiB of text that would parse to far over the bound.
        {"a million empty objects", "{\"objects\":" + repeated("{}", 1'000'000) + "}", false},
        {"a million empty arrays", "{\"objects\":" + repeated("[]", 1'000'000) + "}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PhoenixFrame> frame = PhoenixFrame::parse(frameWithPayload(c.payload));
        EXPECT_EQ(frame.has_value(), c.frame);
        if (frame) {
            EXPECT_EQ(frame->event, QStringLiteral("request"));
            EXPECT_EQ(frame->topic, QStringLiteral("user:me"));
        }
    }
}

} // namespace
} // namespace tf::server
