#pragma once

// The stand-in server on a thread of its own, as it would be its own
// process, and the plain HTTP calls the server benchmarks make to it.

#include "core/model/values/UUIDv7.h"
#include "platform/clock/Clock.h"
#include "server/TfServer.h"
#include "server/log/ServerLog.h"
#include "testing/server/RawHttp.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace tf::bench {

using tf::JSONValue;
using tf::server::testing::RawHttp;

class ServerThread : public QThread {
public:
    explicit ServerThread(QString dataDir) : dataDir_(std::move(dataDir)) { setObjectName(QStringLiteral("server")); }

    quint16 waitForPort()
    {
        ready_.acquire();
        return port_;
    }
    qint64 budgetBytes() const { return budget_; }

protected:
    void run() override
    {
        tf::server::ServerOptions options;
        options.port = 0;
        options.dataDir = dataDir_;
        options.dev = true;
        options.rateLimit = 0;
        // Every client of the benchmark comes from 127.0.0.1.
        options.connectionsPerAddress = 0;
        budget_ = options.bodyBudgetBytes;
        const tf::server::ServerLog log([](const QString&) {});
        tf::server::TfServer server(options, tf::Clock::system(), log);
        port_ = server.start();
        ready_.release();
        exec();
    }

private:
    QString dataDir_;
    quint16 port_ = 0;
    qint64 budget_ = 0;
    QSemaphore ready_;
};

inline QString newId()
{
    return tf::UUIDv7::generate(QDateTime::currentDateTimeUtc());
}

inline QString text(const JSONValue& v, const char* key)
{
    const JSONValue* m = v.find(QString::fromLatin1(key));
    return m ? m->stringValue().value_or(QString()) : QString();
}

inline QByteArray request(const QByteArray& method, const QByteArray& path, const JSONValue& body, const QByteArray& token)
{
    const QByteArray json = body.serialize();
    QByteArray head = method + ' ' + path + " HTTP/1.1\r\nContent-Type: application/json\r\n";
    if (!token.isEmpty())
        head += "Authorization: Bearer " + token + "\r\n";
    return head + "Content-Length: " + QByteArray::number(json.size()) + "\r\n\r\n" + json;
}

inline JSONValue call(quint16 port, const QByteArray& method, const QByteArray& path, const JSONValue& body,
    const QByteArray& token = {})
{
    RawHttp client(port);
    client.send(request(method, path, body, token));
    auto response = client.next();
    return response ? response->json : JSONValue();
}

inline JSONValue taskBody(const QString& listId)
{
    return JSONValue::object({{"id", newId()}, {"revision", 0}, {"list_id", listId}, {"title", "Fan-out"},
        {"position", "a0"}, {"starred", false}, {"completed", false}, {"due_date", JSONValue()},
        {"recurrence_type", JSONValue()}, {"recurrence_interval", JSONValue()}, {"assignee_id", JSONValue()},
        {"kind", "todo"}, {"url", JSONValue()}});
}

struct Account {
    QByteArray token;
    QString userId;
    QString listId;
};

inline Account signUp(quint16 port, const QString& email)
{
    const JSONValue session = call(port, "POST", "/api/dev/session", JSONValue::object({{"email", email}}));
    Account a{text(session, "token").toUtf8(), text(session, "user_id"), newId()};
    call(port, "POST", "/api/v1/lists",
        JSONValue::object({{"id", a.listId}, {"revision", 0}, {"title", "Bench"}, {"position", "a1"},
            {"is_inbox", false}, {"membership_id", newId()}, {"sidebar_position", "a5"}}),
        a.token);
    return a;
}

// One turn of sending large bodies: each client gets more of `body` while
// its socket holds under 2 MiB unsent; true once every client has an answer
// or has lost its socket.
inline bool pumpBodies(std::vector<std::unique_ptr<QTcpSocket>>& clients, std::vector<qint64>& sent, const QByteArray& body)
{
    constexpr qint64 mebibyte = 1024 * 1024;
    bool done = true;
    for (std::size_t i = 0; i < clients.size(); ++i) {
        QTcpSocket& c = *clients[i];
        while (sent[i] < body.size() && c.bytesToWrite() < 2 * mebibyte && c.state() == QAbstractSocket::ConnectedState) {
            const qint64 n = std::min<qint64>(mebibyte, body.size() - sent[i]);
            c.write(body.constData() + sent[i], n);
            sent[i] += n;
        }
        done = done && (c.bytesAvailable() > 0 || c.state() != QAbstractSocket::ConnectedState);
    }
    return done;
}

// Another user's small writes, one after another on a thread of their own
// (as that user's device is its own process), each timed from its send to
// its answer, until stopped.
class SmallWrites : public QThread {
public:
    // `padBytes`: a key the server ignores makes the body that large (one
    // that counts in the body budget at 64 KiB or more).
    SmallWrites(quint16 port, Account who, int padBytes = 0) : port_(port), who_(std::move(who)), padBytes_(padBytes)
    {
        setObjectName(QStringLiteral("small"));
    }

    std::vector<double> stop()
    {
        stop_ = true;
        wait();
        return ms_;
    }

protected:
    void run() override
    {
        RawHttp client(port_);
        while (!stop_) {
            JSONValue::Object body = *taskBody(who_.listId).objectValue();
            if (padBytes_ > 0)
                body[QStringLiteral("pad")] = QString(padBytes_, QLatin1Char('x'));
            QElapsedTimer timer;
            timer.start();
            client.send(request("POST", "/api/v1/tasks", JSONValue(std::move(body)), who_.token));
            if (!client.nextAsleep())
                return;
            ms_.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            QThread::msleep(20);
        }
    }

private:
    quint16 port_;
    Account who_;
    int padBytes_;
    std::atomic<bool> stop_{false};
    std::vector<double> ms_;
};

} // namespace tf::bench
