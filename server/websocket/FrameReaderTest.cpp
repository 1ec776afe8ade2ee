/*
 * Feeds hand-built client frames to a FrameReader and compares the events it gives with the
 * expected ones. `frame` builds the bytes, a table of cases names the input and outcome, and one
 * loop runs each case on a reader of its own, byte by byte.
 */
#include "server/websocket/FrameReader.h"

#include <gtest/gtest.h>

#include <vector>

namespace tf::server {
namespace {

// A client frame: `first` is FIN, reserved bits and opcode; masked unless told.
QByteArray frame(quint8 first, const QByteArray& payload, bool masked = true, qint64 announced = -1)
{
    // An announced size lets a head promise a payload that is not there, so the cap can be tested
    // without building megabytes.
    const qint64 size = announced >= 0 ? announced : payload.size();
    QByteArray out(1, static_cast<char>(first));
    const char mask = masked ? static_cast<char>(0x80) : 0;
    // The three forms of a length: up to 125 in the second byte itself, up to 65535 in two more
    // bytes after 126, and beyond that in eight after 127, highest byte first.
    if (size < 126) {
        out.append(static_cast<char>(mask | size));
    } else if (size <= 0xFFFF) {
        out.append(static_cast<char>(mask | 126));
        out.append(static_cast<char>(size >> 8));
        out.append(static_cast<char>(size & 0xFF));
    } else {
        out.append(static_cast<char>(mask | 127));
        for (int shift = 56; shift >= 0; shift -= 8)
            out.append(static_cast<char>((size >> shift) & 0xFF));
    }
    const char key[4] = {0x37, 0x7a, 0x21, 0x3d};
    if (masked)
        out.append(key, 4);
    for (qsizetype i = 0; i < payload.size(); ++i)
        out.append(masked ? static_cast<char>(payload[i] ^ key[i & 3]) : payload[i]);
    return out;
}

using Kind = FrameReader::Kind;

// An event as a case expects it, compared field by field.
struct Seen {
    Kind kind;
    QByteArray data;
    quint16 code;
};

TEST(FrameReader, MessagesControlFramesAndTheFaultsThatClose)
{
    // The head announces 17 MiB against a cap of 16 and no payload follows, so a reader that
    // waited for it would give no event.
    const QByteArray bigHead = frame(0x81, {}, true, 17 * 1024 * 1024);
    struct Case {
        const char* name;
        std::vector<QByteArray> chunks;
        std::vector<Seen> expected;
    };
    // In the case of fragments passing the cap, the second announces exactly 16 MiB, which would
    // be allowed alone; the 10 bytes before it make the sum too big. The close reason is a
    // separate literal because its "b" would otherwise be read as part of the hex escape.
    const Case cases[] = {
        {"a text in one frame", {frame(0x81, "hello")}, {{Kind::Text, "hello", 0}}},
        {"a text in fragments, byte by byte",
            {frame(0x01, "hel") + frame(0x00, "l") + frame(0x80, "o")}, {{Kind::Text, "hello", 0}}},
        {"a ping between fragments", {frame(0x01, "a") + frame(0x89, "p") + frame(0x80, "b")},
            {{Kind::Ping, "p", 0}, {Kind::Text, "ab", 0}}},
        {"a close with its code", {frame(0x88, QByteArray("\x03\xe8" "bye", 5))}, {{Kind::Close, "bye", 1000}}},
        {"an unmasked frame", {frame(0x81, "x", false)}, {{Kind::Failed, {}, FrameReader::protocolError}}},
        {"a reserved bit", {frame(0xC1, "x")}, {{Kind::Failed, {}, FrameReader::protocolError}}},
        {"a fragmented ping", {frame(0x09, "p")}, {{Kind::Failed, {}, FrameReader::protocolError}}},
        {"a continuation without a start", {frame(0x80, "x")}, {{Kind::Failed, {}, FrameReader::protocolError}}},
        {"text that is not UTF-8", {frame(0x81, "\xff\xfe")}, {{Kind::Failed, {}, FrameReader::invalidText}}},
        {"a message over the cap, known from its head alone", {bigHead}, {{Kind::Failed, {}, FrameReader::tooBig}}},
        {"fragments that pass the cap together",
            {frame(0x01, QByteArray(10, 'a')) + frame(0x80, {}, true, 16 * 1024 * 1024)},
            {{Kind::Failed, {}, FrameReader::tooBig}}},
        {"nothing after a failure", {frame(0x81, "x", false) + frame(0x81, "y")},
            {{Kind::Failed, {}, FrameReader::protocolError}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new reader for each case, since a failed one stays failed.
        FrameReader reader(16 * 1024 * 1024);
        std::vector<FrameReader::Event> events;
        for (const QByteArray& chunk : c.chunks) {
            // Fed a byte at a time: a frame may arrive in any split.
            for (qsizetype i = 0; i < chunk.size(); ++i) {
                for (FrameReader::Event& e : reader.feed(chunk.mid(i, 1)))
                    events.push_back(std::move(e));
            }
        }
        // Stops here on a different count, as the loop below indexes both lists.
        ASSERT_EQ(events.size(), c.expected.size());
        for (std::size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].kind, c.expected[i].kind);
            EXPECT_EQ(events[i].data, c.expected[i].data);
            EXPECT_EQ(events[i].code, c.expected[i].code);
        }
    }
}

} // namespace
} // namespace tf::server
