// The stand-in server under load, in process, over real sockets on
// 127.0.0.1 (the server on its own thread, as it would be its own process):
//   - fan-out: time from a write to its "change" at the last of N sockets of
//     one account, N = 1, 50, 200 (p50, p99). The write is a "request" on
//     the first socket, so the order of its reply and its own change shows.
//     The server thread's CPU time per write is shown beside it: on a busy
//     machine the wall-clock figures mostly measure the wait for a core;
//   - memory: peak resident growth while a 512 MiB upload streams in and
//     while a 256 MiB body is refused.

#include "core/model/values/UUIDv7.h"
#include "platform/clock/Clock.h"
#include "server/TfServer.h"
#include "server/log/ServerLog.h"
#include "testing/server/RawHttp.h"
#include "testing/server/ResidentMemory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QWebSocket>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

#include <pthread.h>
#include <time.h>

namespace {

using tf::JSONValue;
using tf::server::testing::RawHttp;
using tf::server::testing::residentBytes;
using tf::server::testing::spinUntil;

constexpr qint64 MiB = 1024 * 1024;

class ServerThread : public QThread {
public:
    explicit ServerThread(QString dataDir) : dataDir_(std::move(dataDir)) { setObjectName(QStringLiteral("server")); }

    quint16 waitForPort()
    {
        ready_.acquire();
        return port_;
    }

    // CPU time the server's thread has used so far, user and kernel.
    double cpuMs() const
    {
        clockid_t id;
        timespec t{};
        if (pthread_getcpuclockid(thread_, &id) != 0 || clock_gettime(id, &t) != 0)
            return 0;
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    }

protected:
    void run() override
    {
        tf::server::ServerOptions options;
        options.port = 0;
        options.dataDir = dataDir_;
        options.dev = true;
        options.rateLimit = 0;
        const tf::server::ServerLog log([](const QString&) {});
        tf::server::TfServer server(options, tf::Clock::system(), log);
        port_ = server.start();
        thread_ = pthread_self();
        ready_.release();
        exec();
    }

private:
    QString dataDir_;
    quint16 port_ = 0;
    pthread_t thread_{};
    QSemaphore ready_;
};

QString newId()
{
    return tf::UUIDv7::generate(QDateTime::currentDateTimeUtc());
}

QString text(const JSONValue& v, const char* key)
{
    const JSONValue* m = v.find(QString::fromLatin1(key));
    return m ? m->stringValue().value_or(QString()) : QString();
}

QByteArray request(const QByteArray& method, const QByteArray& path, const JSONValue& body, const QByteArray& token)
{
    const QByteArray json = body.serialize();
    QByteArray head = method + ' ' + path + " HTTP/1.1\r\nContent-Type: application/json\r\n";
    if (!token.isEmpty())
        head += "Authorization: Bearer " + token + "\r\n";
    return head + "Content-Length: " + QByteArray::number(json.size()) + "\r\n\r\n" + json;
}

JSONValue call(quint16 port, const QByteArray& method, const QByteArray& path, const JSONValue& body,
    const QByteArray& token = {})
{
    RawHttp client(port);
    client.send(request(method, path, body, token));
    auto response = client.next();
    return response ? response->json : JSONValue();
}

JSONValue taskBody(const QString& listId)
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

Account signUp(quint16 port, const QString& email)
{
    const JSONValue session = call(port, "POST", "/api/dev/session", JSONValue::object({{"email", email}}));
    Account a{text(session, "token").toUtf8(), text(session, "user_id"), newId()};
    call(port, "POST", "/api/v1/lists",
        JSONValue::object({{"id", a.listId}, {"revision", 0}, {"title", "Bench"}, {"position", "a1"},
            {"is_inbox", false}, {"membership_id", newId()}, {"sidebar_position", "a5"}}),
        a.token);
    return a;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[i];
}

// Client sockets on their own threads, as devices are their own processes:
// the figures are the server's, not one client thread's. Each socket notes
// when its first "change" came.
class ClientThread : public QThread {
public:
    struct Shared {
        QElapsedTimer clock;
        QString url;
        QString topic;
        std::vector<std::atomic<qint64>> arrived;
        QSemaphore joined;
        // Released once, by the last socket to get its change: a release
        // per socket would wake the timing thread 200 times a round.
        std::atomic<int> waiting{0};
        QSemaphore changes;
        // The writer's (socket 0's) reply and change, in the order they came.
        std::atomic<qint64> sequence{0};
        std::atomic<qint64> replyAt{-1};
        std::atomic<qint64> ownChangeAt{-1};

        explicit Shared(int sockets) : arrived(static_cast<std::size_t>(sockets)) {}
    };

    ClientThread(Shared& shared, int first, int count) : shared_(shared), first_(first), count_(count)
    {
        setObjectName(QStringLiteral("clients"));
    }

    // Sends a frame on socket 0 (held by the thread that starts at 0).
    void sendOnFirst(const QString& frame, std::atomic<qint64>& start)
    {
        QMetaObject::invokeMethod(sockets_.front().get(), [this, frame, &start] {
            start = shared_.clock.nsecsElapsed();
            sockets_.front()->sendTextMessage(frame);
            sockets_.front()->flush();
        });
    }

protected:
    void run() override
    {
        for (int i = first_; i < first_ + count_; ++i) {
            auto ws = std::make_unique<QWebSocket>();
            QWebSocket* raw = ws.get();
            QObject::connect(raw, &QWebSocket::connected, raw, [this, raw] {
                raw->sendTextMessage(QStringLiteral("[\"1\",\"1\",\"%1\",\"phx_join\",{}]").arg(shared_.topic));
            });
            QObject::connect(raw, &QWebSocket::textMessageReceived, raw, [this, i](const QString& message) {
                const qint64 order = ++shared_.sequence;
                if (message.contains(QLatin1String("\"phx_reply\""))) {
                    if (message.startsWith(QLatin1String("[\"1\",\"1\",")))
                        shared_.joined.release();
                    else if (i == 0)
                        shared_.replyAt = order;
                } else if (message.contains(QLatin1String("\"change\""))) {
                    qint64 none = -1;
                    if (shared_.arrived[static_cast<std::size_t>(i)].compare_exchange_strong(none, shared_.clock.nsecsElapsed())) {
                        if (i == 0)
                            shared_.ownChangeAt = order;
                        if (--shared_.waiting == 0)
                            shared_.changes.release();
                    }
                }
            });
            ws->open(QUrl(shared_.url));
            sockets_.push_back(std::move(ws));
        }
        exec();
        sockets_.clear();
    }

private:
    Shared& shared_;
    int first_;
    int count_;
    std::vector<std::unique_ptr<QWebSocket>> sockets_;
};

void fanOut(const ServerThread& server, quint16 port, int sockets, int samples)
{
    const Account account = signUp(port, QStringLiteral("fan%1@example.org").arg(sockets));
    ClientThread::Shared shared(sockets);
    shared.clock.start();
    shared.topic = QStringLiteral("user:") + account.userId;
    shared.url = QStringLiteral("ws://127.0.0.1:%1/socket/websocket?token=%2&vsn=2.0.0")
                     .arg(port)
                     .arg(QString::fromLatin1(account.token));
    // Four client threads keep up with the server; more only add wake-ups
    // and contend for the cores the server needs.
    const int threads = std::min(sockets, 4);
    std::vector<std::unique_ptr<ClientThread>> clients;
    for (int t = 0, first = 0; t < threads; ++t) {
        const int count = sockets / threads + (t < sockets % threads ? 1 : 0);
        clients.push_back(std::make_unique<ClientThread>(shared, first, count));
        first += count;
    }
    for (auto& c : clients)
        c->start();
    shared.joined.acquire(sockets);

    std::vector<double> latencies;
    std::vector<double> serverCpu;
    int replyFirst = 0;
    const int warmup = 10;
    for (int s = 0; s < warmup + samples; ++s) {
        for (auto& a : shared.arrived)
            a = -1;
        shared.replyAt = -1;
        shared.ownChangeAt = -1;
        const QString frame =
            QStringLiteral("[\"1\",\"r%1\",\"%2\",\"request\",{\"method\":\"POST\",\"path\":\"/tasks\",\"params\":%3}]")
                .arg(s)
                .arg(shared.topic, QString::fromUtf8(taskBody(account.listId).serialize()));
        std::atomic<qint64> start{-1};
        shared.waiting = sockets;
        const double cpuBefore = server.cpuMs();
        clients.front()->sendOnFirst(frame, start);
        shared.changes.acquire();
        while (shared.replyAt < 0)
            QThread::yieldCurrentThread();
        const double cpu = server.cpuMs() - cpuBefore;
        if (s < warmup)
            continue;
        qint64 last = 0;
        for (const auto& a : shared.arrived)
            last = std::max<qint64>(last, a);
        latencies.push_back(static_cast<double>(last - start) / 1e6);
        serverCpu.push_back(cpu);
        replyFirst += shared.replyAt < shared.ownChangeAt ? 1 : 0;
    }
    for (auto& c : clients) {
        c->quit();
        c->wait();
    }
    std::printf("fan-out  sockets=%3d  p50=%7.3f ms  p99=%7.3f ms  server cpu p50=%6.3f ms  reply first in %d of %d\n",
        sockets, percentile(latencies, 0.5), percentile(latencies, 0.99), percentile(serverCpu, 0.5), replyFirst,
        samples);
    std::fflush(stdout);
}

// Streams `size` bytes after `head`; returns the peak resident growth over
// the figure before it.
qint64 streamPeak(quint16 port, const QByteArray& head, qint64 size)
{
    const qint64 idle = residentBytes();
    qint64 peak = idle;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; });
    socket.write(head);
    const QByteArray part(MiB, 'x');
    for (qint64 sent = 0; sent < size && socket.state() == QAbstractSocket::ConnectedState; sent += part.size()) {
        socket.write(part);
        spinUntil([&] { return socket.bytesToWrite() < 2 * MiB || socket.state() != QAbstractSocket::ConnectedState; });
        peak = std::max(peak, residentBytes());
    }
    spinUntil([&] { return socket.canReadLine() || socket.state() != QAbstractSocket::ConnectedState; }, 60000);
    return peak - idle;
}

void memory(quint16 port)
{
    const Account account = signUp(port, QStringLiteral("memory@example.org"));
    const JSONValue task = call(port, "POST", "/api/v1/tasks", taskBody(account.listId), account.token);
    const QString taskId = text(*task.find(QStringLiteral("object")), "id");
    const qint64 size = 512 * MiB;
    const JSONValue announced = call(port, "POST", "/api/v1/files",
        JSONValue::object({{"id", newId()}, {"revision", 0}, {"task_id", taskId}, {"name", "big.bin"},
            {"content_type", "application/octet-stream"}, {"byte_size", JSONValue(size)}, {"state", "pending"}}),
        account.token);
    const QByteArray upload = QUrl(text(announced, "upload_url")).path(QUrl::FullyEncoded).toLatin1();
    const qint64 uploadPeak = streamPeak(port,
        "PUT " + upload + " HTTP/1.1\r\nContent-Length: " + QByteArray::number(size) + "\r\n\r\n", size);
    std::printf("memory   512 MiB upload: peak +%.1f MiB resident\n", static_cast<double>(uploadPeak) / MiB);
    const qint64 refusedPeak = streamPeak(port,
        "POST /api/sign_in HTTP/1.1\r\nContent-Length: " + QByteArray::number(256 * MiB) + "\r\n\r\n", 256 * MiB);
    std::printf("memory   256 MiB refused body: peak +%.1f MiB resident\n", static_cast<double>(refusedPeak) / MiB);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    ServerThread server(dir.path());
    server.start();
    const quint16 port = server.waitForPort();
    for (int sockets : {1, 50, 200})
        fanOut(server, port, sockets, 200);
    memory(port);
    server.quit();
    server.wait();
    return 0;
}
