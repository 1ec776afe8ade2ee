/*
 * Turns the bytes of a client's WebSocket connection into events. `feed` appends to a buffer and
 * has `next` take whole frames off its front until one is incomplete; control frames become events
 * at once, while data frames go to `message`, which joins fragments and hands out the finished
 * message. Any breach of the protocol goes through `fail`, which adds one last event with the
 * close code and stops the reader for good.
 */
#include "server/websocket/FrameReader.h"

#include "server/websocket/WebSocketFrame.h"

#include <QStringDecoder>

namespace tf::server {

namespace {

bool validUtf8(const QByteArray& bytes)
{
    // Stateless makes a character cut off at the end an error instead of something kept for a next
    // call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    Q_UNUSED(decoded);
    return !decoder.hasError();
}

quint8 byteAt(const QByteArray& data, qsizetype i)
{
    return static_cast<quint8>(data.at(i));
}

} // namespace

std::vector<FrameReader::Event> FrameReader::feed(const QByteArray& bytes)
{
    std::vector<Event> out;
    if (failed_)
        return out;
    buffer_.append(bytes);
    qsizetype at = 0;
    // `at` moves past each frame taken, and the buffer is cut once after the loop rather than for
    // every frame.
    while (!failed_ && next(at, out)) {
    }
    if (failed_)
        buffer_.clear();
    else
        buffer_.remove(0, at);
    return out;
}

void FrameReader::fail(quint16 code, std::vector<Event>& out)
{
    failed_ = true;
    partial_.clear();
    out.push_back(Event{Kind::Failed, {}, code});
}

bool FrameReader::next(qsizetype& at, std::vector<Event>& out)
{
    const qsizetype available = buffer_.size() - at;
    if (available < 2)
        return false;
    const quint8 first = byteAt(buffer_, at);
    const quint8 second = byteAt(buffer_, at + 1);
    const bool fin = (first & 0x80) != 0;
    const quint8 opcode = first & 0x0F;
    // Clients mask every frame; no extension was agreed, so no reserved bit is set.
    if ((first & 0x70) != 0 || (second & 0x80) == 0) {
        fail(protocolError, out);
        return false;
    }
    qsizetype head = 2;
    quint64 length = second & 0x7F;
    if (length == 126 || length == 127) {
        const int extra = length == 126 ? 2 : 8;
        if (available < head + extra)
            return false;
        length = 0;
        // The length comes highest byte first: 0x01 0x00 gives 256.
        for (int i = 0; i < extra; ++i)
            length = (length << 8) | byteAt(buffer_, at + head + i);
        head += extra;
        // The top bit must be clear, which also keeps the sum and the casts below in range.
        if (length >> 63) {
            fail(protocolError, out);
            return false;
        }
    }
    const bool control = opcode >= WebSocketFrame::Close;
    if (control && (!fin || length > 125)) {
        fail(protocolError, out);
        return false;
    }
    // Checked before waiting for the payload, and against the fragments already joined, so many
    // small frames cannot pass the cap either.
    if (!control && static_cast<quint64>(partial_.size()) + length > static_cast<quint64>(maxMessageBytes_)) {
        fail(tooBig, out);
        return false;
    }
    if (available < head + 4 + static_cast<qsizetype>(length))
        return false;
    const qsizetype maskAt = at + head;
    QByteArray payload = buffer_.mid(maskAt + 4, static_cast<qsizetype>(length));
    char* data = payload.data();
    // The four key bytes repeat over the payload, counted from its start.
    for (qsizetype i = 0; i < payload.size(); ++i)
        data[i] = static_cast<char>(data[i] ^ buffer_.at(maskAt + (i & 3)));
    at = maskAt + 4 + static_cast<qsizetype>(length);
    switch (opcode) {
    case WebSocketFrame::Ping:
        out.push_back(Event{Kind::Ping, payload});
        return true;
    case WebSocketFrame::Pong:
        out.push_back(Event{Kind::Pong, payload});
        return true;
    case WebSocketFrame::Close: {
        // A close has no body or at least a two-byte code; one byte is half a code.
        if (payload.size() == 1) {
            fail(protocolError, out);
            return false;
        }
        // The bytes 0x03 0xE8 make 1000; 0 means that no code was sent.
        const quint16 code = payload.size() >= 2 ? static_cast<quint16>((byteAt(payload, 0) << 8) | byteAt(payload, 1)) : 0;
        out.push_back(Event{Kind::Close, payload.mid(2), code});
        return true;
    }
    default:
        message(opcode, std::move(payload), fin, out);
        return !failed_;
    }
}

void FrameReader::message(quint8 opcode, QByteArray payload, bool fin, std::vector<Event>& out)
{
    const bool continuation = opcode == WebSocketFrame::Continuation;
    const bool data = opcode == WebSocketFrame::Text || opcode == WebSocketFrame::Binary;
    // Refuses unknown opcodes, a continuation with nothing to continue, and a new message before
    // the last one is finished.
    if ((!continuation && !data) || (continuation && partialOpcode_ < 0) || (data && partialOpcode_ >= 0)) {
        fail(protocolError, out);
        return;
    }
    if (data)
        partialOpcode_ = opcode;
    partial_.append(payload);
    if (!fin)
        return;
    const bool text = partialOpcode_ == WebSocketFrame::Text;
    QByteArray whole = std::move(partial_);
    partial_ = QByteArray();
    partialOpcode_ = -1;
    // Checked on the whole message, as a character may be split between fragments.
    if (text && !validUtf8(whole)) {
        fail(invalidText, out);
        return;
    }
    out.push_back(Event{text ? Kind::Text : Kind::Binary, std::move(whole)});
}

} // namespace tf::server
