#pragma once

// Test helpers: a TfServer on 127.0.0.1:0 in a temp folder, and small
// HTTP and channel-socket clients that wait on events, never on time.

#include "core/model/values/JSONValue.h"
#include "platform/clock/Clock.h"
#include "server/TfServer.h"
#include "server/log/ServerLog.h"

#include <QDir>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace tf::server::testing {

// Runs the event loop until `done` holds; false when the guard (10 s unless
// told) ran out first: a hang, not a timing check.
inline bool spinUntil(const std::function<bool()>& done, int guardMs = 10000)
{
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    bool expired = false;
    QObject::connect(&guard, &QTimer::timeout, &loop, [&] {
        expired = true;
        loop.quit();
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    guard.start(guardMs);
    poll.start(0);
    if (!done())
        loop.exec();
    return !expired || done();
}

struct HttpResult {
    int status = 0;
    JSONValue body;
    QByteArray raw;
};

class Harness {
public:
    explicit Harness(std::function<void(ServerOptions&)> configure = {}, Clock* clock = nullptr)
        : clock_(clock ? clock : &ownClock_), log_([this](const QString& line) { logLines.append(line); })
    {
        options_.port = 0;
        options_.dataDir = dir_.path();
        if (configure)
            configure(options_);
        server_ = std::make_unique<TfServer>(options_, *clock_, log_);
        server_->start();
    }

    // Ends the server: every client's socket closes and its port is free.
    void stop()
    {
        options_.port = server_->port();
        server_.reset();
    }
    // A new server on the stopped one's port and data, as after a restart.
    void startAgain()
    {
        server_ = std::make_unique<TfServer>(options_, *clock_, log_);
        server_->start();
    }

    TfServer& server() { return *server_; }
    QString base() const
    {
        const QString scheme = server_->options().usesTls() ? QStringLiteral("https") : QStringLiteral("http");
        return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(server_->port());
    }
    // The TLS settings of every request: trusting `ca` alone verifies a
    // server that runs on a test's own certificate.
    void trust(const QSslCertificate& ca) { tls_.setCaCertificates({ca}); }
    const QSslConfiguration& tls() const { return tls_; }
    QString dataDir() const { return dir_.path(); }

    HttpResult request(const QString& method, const QString& path, const QByteArray& body = {},
        const QByteArray& token = {})
    {
        QNetworkRequest req(QUrl(base() + path));
        req.setSslConfiguration(tls_);
        if (!token.isEmpty())
            req.setRawHeader("Authorization", "Bearer " + token);
        if (!body.isEmpty())
            req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply* reply = nam_.sendCustomRequest(req, method.toLatin1(), body);
        spinUntil([reply] { return reply->isFinished(); });
        HttpResult out;
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.raw = reply->readAll();
        out.body = JSONValue::tryParse(out.raw).value_or(JSONValue());
        reply->deleteLater();
        return out;
    }

    HttpResult post(const QString& path, const JSONValue& body, const QByteArray& token = {})
    {
        return request(QStringLiteral("POST"), path, body.serialize(), token);
    }

    // The newest mail in the outbox.
    QString lastMail() const
    {
        QDir outbox(QDir(dir_.path()).filePath(QStringLiteral("outbox")));
        const QStringList names = outbox.entryList(QDir::Files, QDir::Name);
        if (names.isEmpty())
            return {};
        QFile file(outbox.filePath(names.last()));
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }

    // Signs in by a mailed code; returns the SignedIn reply.
    JSONValue signInByMail(const QString& email)
    {
        post(QStringLiteral("/api/sign_in"), JSONValue::object({{QStringLiteral("email"), email}}));
        const QString mail = lastMail();
        const QString code = mail.section(QStringLiteral("code is "), 1).left(6);
        return post(QStringLiteral("/api/sign_in/verify"),
            JSONValue::object({{QStringLiteral("email"), email}, {QStringLiteral("code"), code},
                {QStringLiteral("device"), QStringLiteral("Test")}}))
            .body;
    }

    QStringList logLines;

private:
    QTemporaryDir dir_;
    ServerOptions options_;
    FakeClock ownClock_;
    Clock* clock_;
    ServerLog log_;
    QNetworkAccessManager nam_;
    QSslConfiguration tls_ = QSslConfiguration::defaultConfiguration();
    std::unique_ptr<TfServer> server_;
};

// A channel-socket client: frames out, every frame in kept in order.
class TestSocket {
public:
    explicit TestSocket(const QString& url, const QSslConfiguration& tls = QSslConfiguration::defaultConfiguration())
    {
        ws_.setSslConfiguration(tls);
        QObject::connect(&ws_, &QWebSocket::textMessageReceived, [this](const QString& text) {
            received.push_back(JSONValue::tryParse(text.toUtf8()).value_or(JSONValue()));
        });
        QObject::connect(&ws_, &QWebSocket::disconnected, [this] {
            closed = true;
            closeCode = ws_.closeCode();
        });
        ws_.open(QUrl(url));
        spinUntil([this] { return ws_.state() == QAbstractSocket::ConnectedState || closed; });
    }

    static QString url(const QString& base, const QByteArray& token)
    {
        QString ws = base;
        ws.replace(QStringLiteral("https://"), QStringLiteral("wss://"));
        ws.replace(QStringLiteral("http://"), QStringLiteral("ws://"));
        return ws + QStringLiteral("/socket/websocket?token=") + QString::fromUtf8(token.toPercentEncoding())
            + QStringLiteral("&vsn=2.0.0");
    }

    bool isOpen() const { return ws_.state() == QAbstractSocket::ConnectedState; }

    void sendText(const QString& text) { ws_.sendTextMessage(text); }

    // Sends [joinRef, ref, topic, event, payload] with a fresh ref and
    // waits for its reply's payload.
    JSONValue call(const QString& topic, const QString& event, const JSONValue& payload, bool join = false)
    {
        const QString ref = QString::number(++nextRef_);
        const JSONValue joinRef = join ? JSONValue(ref) : JSONValue();
        ws_.sendTextMessage(QString::fromUtf8(JSONValue::array({joinRef, ref, topic, event, payload}).serialize()));
        auto reply = waitFor([&](const JSONValue& frame) {
            const auto* items = frame.arrayValue();
            return items && items->size() == 5 && (*items)[3] == JSONValue("phx_reply") && (*items)[1] == JSONValue(ref);
        });
        return reply ? (*reply->arrayValue())[4] : JSONValue();
    }

    JSONValue join(const QString& topic) { return call(topic, QStringLiteral("phx_join"), JSONValue::Object{}, true); }

    // Takes the first frame received that matches, waiting for it.
    std::optional<JSONValue> waitFor(const std::function<bool(const JSONValue&)>& match)
    {
        std::optional<JSONValue> found;
        spinUntil([&] {
            for (auto it = received.begin(); it != received.end(); ++it) {
                if (match(*it)) {
                    found = *it;
                    received.erase(it);
                    return true;
                }
            }
            return closed;
        });
        return found;
    }

    // The next server push of `event` on `topic`.
    std::optional<JSONValue> waitForPush(const QString& topic, const QString& event)
    {
        auto frame = waitFor([&](const JSONValue& f) {
            const auto* items = f.arrayValue();
            return items && items->size() == 5 && (*items)[2] == JSONValue(topic) && (*items)[3] == JSONValue(event);
        });
        if (!frame)
            return std::nullopt;
        return (*frame->arrayValue())[4];
    }

    // Pushes of `event` on `topic` received so far, after a heartbeat round
    // trip has brought in whatever the server had already sent.
    int pushesSoFar(const QString& topic, const QString& event)
    {
        call(QStringLiteral("phoenix"), QStringLiteral("heartbeat"), JSONValue::Object{});
        int n = 0;
        for (const JSONValue& f : received) {
            const auto* items = f.arrayValue();
            if (items && items->size() == 5 && (*items)[2] == JSONValue(topic) && (*items)[3] == JSONValue(event))
                ++n;
        }
        return n;
    }

    std::deque<JSONValue> received;
    bool closed = false;
    int closeCode = 0;

private:
    QWebSocket ws_;
    int nextRef_ = 0;
};

} // namespace tf::server::testing
