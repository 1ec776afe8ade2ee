// A long queue's drain: a store holding many queued to-do creates (a paste
// of that many lines) pushed by the engine to the stand-in server, one at a
// time in queue order, beside the floor: a bare HTTP client sending the same
// creates one after another on one connection, each waiting for its answer.
// The engine drains over plain HTTP (the same requests as the floor) and
// over the channel socket, as the window's session does; for each, the
// window thread's CPU time in its longest slice while it drains. Then the
// other way: as many creates made by another device of the user's arrive
// as live changes on the channel, and the window thread's longest slice
// while the engine applies them.
//
//   DrainBench [creates] [rounds]     (default 2000, 3)

#include "bench/LoopStall.h"
#include "bench/ServerOnThread.h"
#include "core/net/HTTPTransport.h"
#include "core/net/QtWebSocketConnector.h"
#include "core/net/SocketTransport.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/async/Blocking.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <time.h>

namespace {

using tf::JSONValue;
using tf::bench::Account;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "DrainBench: %s\n", what);
    std::exit(1);
}

QString newList(quint16 port, const Account& account)
{
    const QString id = tf::bench::newId();
    tf::bench::call(port, "POST", "/api/v1/lists",
        JSONValue::object({{"id", id}, {"revision", 0}, {"title", "Pasted"}, {"position", "a1"}, {"is_inbox", false},
            {"membership_id", tf::bench::newId()}, {"sidebar_position", "a5"}}),
        account.token);
    return id;
}

// Milliseconds for `creates` to-do creates, one after another on one
// connection, each sent once the last was answered.
double bareClient(quint16 port, const Account& account, int creates)
{
    const QString listID = newList(port, account);
    std::vector<QByteArray> requests;
    for (int i = 0; i < creates; ++i)
        requests.push_back(tf::bench::request("POST", "/api/v1/tasks", tf::bench::taskBody(listID), account.token));
    tf::server::testing::RawHttp client(port);
    QElapsedTimer timer;
    timer.start();
    for (const QByteArray& request : requests) {
        client.send(request);
        const auto answer = client.next();
        if (!answer || answer->status != 200)
            fail("the server refused a create of the bare client");
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Drain {
    double ms = 0;
    double cpuMs = 0;
    double sliceCpuMs = 0;
    int slicesOverFrame = 0;
};

// The engine's drain of `creates` queued to-dos in a list of their own.
Drain engineDrain(tf::SyncEngine& engine, quint16 port, const Account& account, int creates)
{
    const QString listID = newList(port, account);
    tf::blockOn(engine.walk());
    tf::TaskEdits::NewTask atEnd;
    atEnd.atTop = false;
    for (int i = 0; i < creates; ++i)
        engine.tasks().createTask(listID, QStringLiteral("Pasted line %1").arg(i), atEnd);
    tf::bench::LoopStall stall;
    Drain drain;
    QElapsedTimer timer;
    stall.start();
    timer.start();
    const double cpuBefore = threadCpuMs();
    tf::blockOn(engine.pushPending());
    drain.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    drain.cpuMs = threadCpuMs() - cpuBefore;
    stall.stop();
    drain.sliceCpuMs = stall.longestCpuSlice();
    drain.slicesOverFrame = stall.cpuOverFrame();
    const qint64 left = engine.store().read(
        [](tf::sql::Handle& h) { return *h.scalar(QStringLiteral("SELECT COUNT(*) FROM pending"))->integer(); });
    if (left != 0)
        fail("the drain left changes in the queue");
    return drain;
}

// Another device of the user's: creates sent one after another on a thread
// of their own, as that device is its own process.
class OtherDevice : public QThread {
public:
    OtherDevice(quint16 port, Account account, QString listID, int creates)
        : port_(port), account_(std::move(account)), listID_(std::move(listID)), creates_(creates)
    {
        setObjectName(QStringLiteral("other device"));
    }

protected:
    void run() override
    {
        tf::server::testing::RawHttp client(port_);
        for (int i = 0; i < creates_; ++i) {
            client.send(tf::bench::request("POST", "/api/v1/tasks", tf::bench::taskBody(listID_), account_.token));
            if (!client.next())
                return;
        }
    }

private:
    quint16 port_;
    Account account_;
    QString listID_;
    int creates_;
};

qint64 tasksIn(tf::SyncEngine& engine, const QString& listID)
{
    return engine.store().read([&](tf::sql::Handle& h) {
        return *h.scalar(QStringLiteral("SELECT COUNT(*) FROM tasks WHERE list_id = ?"), {listID})->integer();
    });
}

// The window thread's longest slice while `creates` live changes arrive and
// are applied; the wall time until the last is in the store.
Drain liveChanges(tf::SyncEngine& engine, quint16 port, const Account& account, int creates)
{
    const QString listID = newList(port, account);
    tf::blockOn(engine.walk());
    OtherDevice device(port, account, listID, creates);
    tf::bench::LoopStall stall;
    Drain drain;
    QElapsedTimer timer;
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (tasksIn(engine, listID) >= creates || timer.elapsed() > 120000)
            loop.quit();
    });
    stall.start();
    timer.start();
    const double cpuBefore = threadCpuMs();
    device.start();
    look.start(20);
    loop.exec();
    drain.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    drain.cpuMs = threadCpuMs() - cpuBefore;
    stall.stop();
    device.wait();
    drain.sliceCpuMs = stall.longestCpuSlice();
    drain.slicesOverFrame = stall.cpuOverFrame();
    if (tasksIn(engine, listID) < creates)
        fail("the live changes did not all arrive");
    return drain;
}

void report(const char* name, const std::vector<Drain>& drains, double floor, int creates)
{
    const auto fastest =
        std::min_element(drains.begin(), drains.end(), [](const Drain& a, const Drain& b) { return a.ms < b.ms; });
    const auto busiest = std::max_element(drains.begin(), drains.end(),
        [](const Drain& a, const Drain& b) { return a.sliceCpuMs < b.sliceCpuMs; });
    std::printf("%-34s %9.1f ms / %9.1f ms = %5.2fx  (%.3f ms a create, %.3f ms of it the window thread's CPU;"
                " its longest slice %.1f ms, %d slices over 16 ms)\n",
        name, fastest->ms, floor, fastest->ms / floor, fastest->ms / creates, fastest->cpuMs / creates,
        busiest->sliceCpuMs, busiest->slicesOverFrame);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int creates = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;

    QTemporaryDir dir(qEnvironmentVariable("TF_BENCH_DIR", QDir::tempPath()) + QStringLiteral("/drain-XXXXXX"));
    tf::bench::ServerThread server(dir.filePath(QStringLiteral("server")));
    server.start();
    const quint16 port = server.waitForPort();
    const Account account = tf::bench::signUp(port, QStringLiteral("drain@example.org"));
    const QUrl base(QStringLiteral("http://127.0.0.1:%1").arg(port));

    auto httpStore = std::make_shared<tf::Store>(dir.filePath(QStringLiteral("http.sqlite")));
    auto httpEngine = tf::SyncEngine::create(httpStore,
        std::make_shared<tf::HTTPTransport>(base, QString::fromUtf8(account.token)), account.userId,
        tf::Clock::system());
    auto socketStore = std::make_shared<tf::Store>(dir.filePath(QStringLiteral("socket.sqlite")));
    const auto socket = tf::SocketTransport::create(base, QString::fromUtf8(account.token), account.userId,
        std::make_shared<tf::QtWebSocketConnector>());
    auto socketEngine = tf::SyncEngine::create(socketStore, socket, account.userId, tf::Clock::system());

    double floor = 0;
    std::vector<Drain> overHttp;
    std::vector<Drain> overSocket;
    for (int r = 0; r < rounds; ++r) {
        const double bare = bareClient(port, account, creates);
        floor = r == 0 ? bare : std::min(floor, bare);
        overHttp.push_back(engineDrain(*httpEngine, port, account, creates));
        overSocket.push_back(engineDrain(*socketEngine, port, account, creates));
        std::printf("round %d: bare %.1f ms, engine over HTTP %.1f ms, over the socket %.1f ms\n", r + 1, bare,
            overHttp.back().ms, overSocket.back().ms);
    }

    std::printf("\ndrain of %d queued creates (fastest of %d) / the bare client's same requests on one connection:\n",
        creates, rounds);
    report("engine over HTTP", overHttp, floor, creates);
    report("engine over the channel socket", overSocket, floor, creates);

    tf::blockOn(socket->ensureConnected());
    tf::blockOn(socketEngine->startLiveUpdates(socket));
    const Drain live = liveChanges(*socketEngine, port, account, creates);
    std::printf("\n%d live changes from another device: all in after %.1f ms, %.3f ms of the window thread's CPU a"
                " change; its longest slice %.1f ms, %d slices over 16 ms\n",
        creates, live.ms, live.cpuMs / creates, live.sliceCpuMs, live.slicesOverFrame);
    socketEngine->stopLiveUpdates();
    httpEngine.reset();
    socketEngine.reset();
    server.quit();
    server.wait();
    return 0;
}
