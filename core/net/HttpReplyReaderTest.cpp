/*
 * Tests HttpReplyReader without a network: readInPieces() feeds a reply written out as bytes, cut
 * into pieces of a chosen size, and gathers the outcome in a ReadResult. The tables of good and
 * bad replies run through it with several sizes, so each case must come out the same wherever the
 * cuts fall. The last test drives a reader itself to look at its answer after every single byte.
 */
#include "core/net/HttpReplyReader.h"

#include "core/net/NetworkError.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <algorithm>
#include <optional>
#include <vector>

namespace tf {
namespace {

// When `error` is set the other fields keep their defaults, as nothing is asked of a reader that
// has thrown.
struct ReadResult {
    bool done = false;
    int status = 0;
    QByteArray body;
    bool kept = false;
    std::optional<QNetworkReply::NetworkError> error;
};

// Feeds `wire` in pieces of `piece` bytes (all at once for 0), then the
// close when `close` says so.
ReadResult readInPieces(const QByteArray& wire, qsizetype piece, bool close, bool bodiless = false)
{
    HttpReplyReader reader(bodiless);
    ReadResult outcome;
    try {
        // For an empty wire the step is 0 too, but then the loop does not run at all, so it cannot
        // spin.
        const qsizetype step = piece > 0 ? piece : wire.size();
        // Feeding goes on after the reply is whole, and the result of read() is ignored on
        // purpose. In single bytes, the surplus of "xHTTP" thus reaches a reader that is already
        // done; in one piece it is found behind the body in the buffer.
        for (qsizetype at = 0; at < wire.size(); at += step)
            reader.read(QByteArrayView(wire).sliced(at, std::min(step, wire.size() - at)));
        // Comes after all the bytes and inside the try, because a reply cut off shows itself only
        // at the close.
        if (close)
            reader.closed();
    } catch (const NetworkError& error) {
        outcome.error = error.code();
        return outcome;
    }
    outcome.done = reader.isDone();
    outcome.status = reader.status();
    outcome.body = reader.body();
    outcome.kept = reader.keepsConnection();
    return outcome;
}

TEST(HttpReplyReader, readsEachFramingWhicheverWayTheBytesAreCut)
{
    struct Case {
        const char* name;
        QByteArray wire;
        bool close;
        bool bodiless;
        int status;
        QByteArray body;
        bool kept;
    };
    // In the chunked case "4" covers `{"a"` and "A" the ten bytes `:1234567}` with a line feed,
    // which is data here and not a line end. In the next case, obeying the length of 99 would
    // leave the reader waiting after two bytes. "connection: Close" shows that neither header
    // names nor the listed words depend on case. A body read to the close is whole, yet its
    // connection is not kept.
    const std::vector<Case> cases = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n{\"ok\":true}", false, false, 200, "{\"ok\":true}",
            true},
        {"chunks with an extension and trailers",
            "HTTP/1.1 201 Created\r\nTransfer-Encoding: chunked\r\n\r\n4;x=y\r\n{\"a\"\r\nA\r\n:1234567}\n\r\n"
            "0\r\nX-Trailer: 1\r\n\r\n",
            false, false, 201, "{\"a\":1234567}\n", true},
        {"chunked wins over a length", "HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n"
            "2\r\nab\r\n0\r\n\r\n", false, false, 200, "ab", true},
        {"to the close", "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n[1,2]", true, false, 200, "[1,2]",
            false},
        {"no content", "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\n", false, false, 204, "", true},
        {"a HEAD's reply", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n", false, true, 200, "", true},
        {"interim reply first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 409 Conflict\r\nContent-Length: 2\r\n\r\n{}",
            false, false, 409, "{}", true},
        {"bare line ends, close asked", "HTTP/1.1 404 Not Found\nconnection: Close\ncontent-length: 2\n\n{}", false,
            false, 404, "{}", false},
        {"HTTP/1.0 without keep-alive", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", false, false, 200, "", false},
        {"HTTP/1.0 with keep-alive", "HTTP/1.0 200 OK\r\nConnection: keep-alive\r\nContent-Length: 0\r\n\r\n", false,
            false, 200, "", true},
        {"bytes after the reply", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nxHTTP", false, false, 200, "x", false},
    };
    for (const Case& c : cases) {
        // 0 sends everything at once. Single bytes also part each CR from its LF, and threes cut
        // across names, sizes and data.
        for (qsizetype piece : {0, 1, 3}) {
            const ReadResult o = readInPieces(c.wire, piece, c.close, c.bodiless);
            const std::string where = std::string(c.name) + ", pieces of " + std::to_string(piece);
            // Stops the test on an error, since the checks below would only compare default
            // values.
            ASSERT_FALSE(o.error) << where;
            EXPECT_TRUE(o.done) << where;
            EXPECT_EQ(o.status, c.status) << where;
            EXPECT_EQ(o.body, c.body) << where;
            EXPECT_EQ(o.kept, c.kept) << where;
        }
    }
}

TEST(HttpReplyReader, badOrCutOffRepliesAreClearErrors)
{
    // The value alone fills the limit, so the name and the line end push the line over it. Sent
    // whole, it is refused as a finished line; in small pieces, while its end is still missing.
    const QByteArray bigHeader = "X-Big: " + QByteArray(HttpReplyReader::maxHeadBytes, 'a') + "\r\n";
    struct Case {
        const char* name;
        QByteArray wire;
        bool close;
        QNetworkReply::NetworkError error;
    };
    // The code tells two kinds of failure apart: ProtocolFailure for bytes that break the rules,
    // found without a close, and RemoteHostClosedError for a good beginning that ends too soon.
    // "HTTP/1.1 20 OK" fails because the three places for the status hold "20 " with a space. "-5"
    // would convert as a number but is not all hex digits, and the run of eighteen f's exceeds the
    // fifteen digits allowed. "nothing at all" never calls read(), so the error comes from
    // closed() alone.
    const std::vector<Case> cases = {
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", false, QNetworkReply::ProtocolFailure},
        {"status not three digits", "HTTP/1.1 20 OK\r\n\r\n", false, QNetworkReply::ProtocolFailure},
        {"HTTP/2 status line", "HTTP/2 200\r\n\r\n", false, QNetworkReply::ProtocolFailure},
        {"switching protocols", "HTTP/1.1 101 Switching\r\n\r\n", false, QNetworkReply::ProtocolFailure},
        {"header without a colon", "HTTP/1.1 200 OK\r\nbroken\r\n\r\n", false, QNetworkReply::ProtocolFailure},
        {"space before the colon", "HTTP/1.1 200 OK\r\nContent-Length : 1\r\n\r\nx", false,
            QNetworkReply::ProtocolFailure},
        {"folded header", "HTTP/1.1 200 OK\r\nX-A: 1\r\n  more\r\n\r\n", false, QNetworkReply::ProtocolFailure},
        {"length not a number", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", false, QNetworkReply::ProtocolFailure},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nxy", false,
            QNetworkReply::ProtocolFailure},
        {"oversized headers", "HTTP/1.1 200 OK\r\n" + bigHeader + "\r\n", false, QNetworkReply::ProtocolFailure},
        {"endless status line", "HTTP/1.1 200 " + QByteArray(HttpReplyReader::maxHeadBytes + 1, 'a'), false,
            QNetworkReply::ProtocolFailure},
        {"chunk size not hex", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false,
            QNetworkReply::ProtocolFailure},
        {"chunk size negative", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n-5\r\n", false,
            QNetworkReply::ProtocolFailure},
        {"chunk size overflowing", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffffff\r\n",
            false, QNetworkReply::ProtocolFailure},
        {"chunk longer than its size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nabc\r\n0\r\n\r\n",
            false, QNetworkReply::ProtocolFailure},
        {"body cut off", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"objects\":[", true,
            QNetworkReply::RemoteHostClosedError},
        {"chunks cut off", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab", true,
            QNetworkReply::RemoteHostClosedError},
        {"headers cut off", "HTTP/1.1 200 OK\r\nContent-", true, QNetworkReply::RemoteHostClosedError},
        {"nothing at all", "", true, QNetworkReply::RemoteHostClosedError},
    };
    for (const Case& c : cases) {
        for (qsizetype piece : {0, 7}) {
            const ReadResult o = readInPieces(c.wire, piece, c.close);
            const std::string where = std::string(c.name) + ", pieces of " + std::to_string(piece);
            // Must be an ASSERT: the next line dereferences the optional, which is undefined when
            // it is empty.
            ASSERT_TRUE(o.error) << where;
            EXPECT_EQ(*o.error, c.error) << where;
        }
    }
}

TEST(HttpReplyReader, aReplyIsNotWholeUntilItsLastByte)
{
    const QByteArray wire = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n";
    HttpReplyReader reader;
    // Stops one byte short of the end. The data "abc" and the size line "0" are complete well
    // before that, but the reply is whole only with the line feed of the blank line that ends the
    // trailers.
    for (qsizetype at = 0; at + 1 < wire.size(); ++at) {
        EXPECT_FALSE(reader.read(QByteArrayView(wire).sliced(at, 1))) << "whole after byte " << at;
        // HTTP/1.1 without "close" would keep the connection, but not before the end: a next
        // request would otherwise find the rest of this reply in its way.
        EXPECT_FALSE(reader.keepsConnection());
    }
    EXPECT_TRUE(reader.read(QByteArrayView(wire).last(1)));
    EXPECT_TRUE(reader.keepsConnection());
}

} // namespace
} // namespace tf
