#pragma once

// A TCP relay on 127.0.0.1 between tf and the in-process server that can
// hold back what the server sends on the channel socket: live "change"
// messages, and the replies to the requests tf sends over the socket with
// a given method, until the test lets them through. So a test can deliver a
// live message in a chosen place among tf's requests, as a loaded machine
// sometimes does. Everything else passes as it comes.

#include "core/model/values/JSONValue.h"

#include <QByteArray>
#include <QHostAddress>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace tf::cli::testing {

class HoldingProxy {
public:
    explicit HoldingProxy(quint16 serverPort) : serverPort_(serverPort)
    {
        listener_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&listener_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* client = listener_.nextPendingConnection())
                relay(client);
        });
    }
    HoldingProxy(const HoldingProxy&) = delete;
    HoldingProxy& operator=(const HoldingProxy&) = delete;
    ~HoldingProxy()
    {
        for (const std::shared_ptr<Pair>& pair : pairs_) {
            QObject::disconnect(pair->client, nullptr, nullptr, nullptr);
            QObject::disconnect(pair->upstream, nullptr, nullptr, nullptr);
            delete pair->client;
            delete pair->upstream;
        }
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(listener_.serverPort()); }

    // From now on live messages wait.
    void holdLive() { holdingLive_ = true; }
    // Whether a held live message holds `marker`.
    bool holdsLiveWith(const QByteArray& marker) const
    {
        return std::any_of(live_.begin(), live_.end(), [&](const Held& held) { return held.payload.contains(marker); });
    }
    // Lets the held live messages through up to the first holding `marker`,
    // that one included; the later ones keep waiting.
    void releaseLiveThrough(const QByteArray& marker)
    {
        while (!live_.empty()) {
            const Held held = live_.front();
            live_.pop_front();
            held.to->write(held.raw);
            if (held.payload.contains(marker))
                return;
        }
    }
    // Every held live message goes through, and none waits any more.
    void releaseLive()
    {
        holdingLive_ = false;
        for (const Held& held : std::exchange(live_, {}))
            held.to->write(held.raw);
    }
    // Whether a message that went through holds every one of `markers`.
    bool passedWith(std::initializer_list<QByteArray> markers) const
    {
        return std::any_of(passed_.begin(), passed_.end(), [&](const QByteArray& payload) {
            return std::all_of(markers.begin(), markers.end(), [&](const QByteArray& m) { return payload.contains(m); });
        });
    }

    // The replies to tf's socket requests with this method ("DELETE") wait.
    void holdRepliesTo(const QString& method) { replyMethod_ = method; }
    bool holdsReply() const { return !replies_.empty(); }
    void releaseReplies()
    {
        replyMethod_.clear();
        for (const Held& held : std::exchange(replies_, {}))
            held.to->write(held.raw);
    }

private:
    struct Frame {
        QByteArray raw;
        QByteArray payload;
        bool text = false;
    };
    struct Held {
        QTcpSocket* to = nullptr;
        QByteArray raw;
        QByteArray payload;
    };
    struct Pair {
        QTcpSocket* client = nullptr;
        QTcpSocket* upstream = nullptr;
        bool isChannel = false;
        bool clientUpgraded = false;
        bool serverUpgraded = false;
        // Bytes not yet a whole frame, each way.
        QByteArray fromClient;
        QByteArray fromServer;
    };

    void relay(QTcpSocket* client)
    {
        auto pair = std::make_shared<Pair>();
        pair->client = client;
        pair->upstream = new QTcpSocket;
        pairs_.push_back(pair);
        Pair* p = pair.get();
        QObject::connect(client, &QTcpSocket::readyRead, [this, p] { clientSent(*p); });
        QObject::connect(p->upstream, &QTcpSocket::readyRead, [this, p] { serverSent(*p); });
        QObject::connect(client, &QTcpSocket::disconnected, [p] { p->upstream->disconnectFromHost(); });
        QObject::connect(p->upstream, &QTcpSocket::disconnected, [p] { p->client->disconnectFromHost(); });
        p->upstream->connectToHost(QHostAddress::LocalHost, serverPort_);
    }

    // The handshake's text passes at once; what follows it is frames.
    static QByteArray afterHandshake(bool& upgraded, QByteArray bytes, QTcpSocket* to)
    {
        if (upgraded)
            return bytes;
        const qsizetype end = bytes.indexOf("\r\n\r\n");
        if (end < 0) {
            to->write(bytes);
            return {};
        }
        upgraded = true;
        to->write(bytes.left(end + 4));
        return bytes.mid(end + 4);
    }

    void clientSent(Pair& p)
    {
        QByteArray bytes = p.client->readAll();
        if (!p.clientUpgraded && bytes.toLower().contains("upgrade: websocket"))
            p.isChannel = true;
        if (!p.isChannel) {
            p.upstream->write(bytes);
            return;
        }
        p.fromClient += afterHandshake(p.clientUpgraded, bytes, p.upstream);
        while (std::optional<Frame> frame = takeFrame(p.fromClient)) {
            const std::optional<JSONValue> message = frame->text ? JSONValue::tryParse(frame->payload) : std::nullopt;
            if (!replyMethod_.isEmpty() && message && part(*message, 3) == JSONValue("request")
                && part(*message, 4)[QStringLiteral("method")] == JSONValue(replyMethod_))
                heldRefs_.insert(part(*message, 1).serialize());
            p.upstream->write(frame->raw);
        }
    }

    void serverSent(Pair& p)
    {
        const QByteArray bytes = p.upstream->readAll();
        if (!p.isChannel) {
            p.client->write(bytes);
            return;
        }
        p.fromServer += afterHandshake(p.serverUpgraded, bytes, p.client);
        while (std::optional<Frame> frame = takeFrame(p.fromServer)) {
            const std::optional<JSONValue> message = frame->text ? JSONValue::tryParse(frame->payload) : std::nullopt;
            Held held{p.client, frame->raw, frame->payload};
            if (message && part(*message, 3) == JSONValue("phx_reply")
                && heldRefs_.contains(part(*message, 1).serialize())) {
                replies_.push_back(std::move(held));
            } else if (message && holdingLive_ && part(*message, 3) == JSONValue("change")) {
                live_.push_back(std::move(held));
            } else {
                p.client->write(frame->raw);
                passed_.push_back(frame->payload);
            }
        }
    }

    // [join_ref, ref, topic, event, payload]
    static JSONValue part(const JSONValue& message, std::size_t index)
    {
        const JSONValue::Array* parts = message.arrayValue();
        return parts && parts->size() > index ? parts->at(index) : JSONValue();
    }

    // One whole frame off the front of the bytes, unmasked when masked.
    static std::optional<Frame> takeFrame(QByteArray& bytes)
    {
        if (bytes.size() < 2)
            return std::nullopt;
        const auto byteAt = [&](qsizetype i) { return static_cast<quint64>(static_cast<unsigned char>(bytes[i])); };
        const bool masked = (byteAt(1) & 0x80) != 0;
        quint64 length = byteAt(1) & 0x7f;
        qsizetype header = 2;
        if (length == 126) {
            header = 4;
        } else if (length == 127) {
            header = 10;
        }
        if (bytes.size() < header + (masked ? 4 : 0))
            return std::nullopt;
        if (header > 2) {
            length = 0;
            for (qsizetype i = 2; i < header; ++i)
                length = (length << 8) | byteAt(i);
        }
        const qsizetype start = header + (masked ? 4 : 0);
        if (static_cast<quint64>(bytes.size() - start) < length)
            return std::nullopt;
        const qsizetype total = start + static_cast<qsizetype>(length);
        Frame frame{bytes.left(total), bytes.mid(start, static_cast<qsizetype>(length)), (byteAt(0) & 0x0f) == 1};
        if (masked) {
            for (qsizetype i = 0; i < frame.payload.size(); ++i)
                frame.payload[i] = static_cast<char>(frame.payload[i] ^ bytes[header + i % 4]);
        }
        bytes.remove(0, total);
        return frame;
    }

    quint16 serverPort_;
    QTcpServer listener_;
    std::vector<std::shared_ptr<Pair>> pairs_;
    bool holdingLive_ = false;
    std::deque<Held> live_;
    std::vector<QByteArray> passed_;
    QString replyMethod_;
    QSet<QByteArray> heldRefs_;
    std::deque<Held> replies_;
};

} // namespace tf::cli::testing
