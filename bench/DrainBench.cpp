// A long queue's drain: a store holding many queued to-do creates (a paste
// of that many lines) pushed by the engine to the stand-in server, one at a
// time in queue order, beside the floor: a bare HTTP client sending the same
// creates one after another on one connection, each waiting for its answer.
// The engine drains over plain HTTP (the same requests as the floor) and
// over the channel socket, as the window's session does; for each, the
// window thread's CPU time in its longest slice while it drains.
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
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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

struct Drain {
    double ms = 0;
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
    tf::blockOn(engine.pushPending());
    drain.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    stall.stop();
    drain.sliceCpuMs = stall.longestCpuSlice();
    drain.slicesOverFrame = stall.cpuOverFrame();
    const qint64 left = engine.store().read(
        [](tf::sql::Handle& h) { return *h.scalar(QStringLiteral("SELECT COUNT(*) FROM pending"))->integer(); });
    if (left != 0)
        fail("the drain left changes in the queue");
    return drain;
}

void report(const char* name, const std::vector<Drain>& drains, double floor, int creates)
{
    const auto fastest =
        std::min_element(drains.begin(), drains.end(), [](const Drain& a, const Drain& b) { return a.ms < b.ms; });
    const auto busiest = std::max_element(drains.begin(), drains.end(),
        [](const Drain& a, const Drain& b) { return a.sliceCpuMs < b.sliceCpuMs; });
    std::printf("%-34s %9.1f ms / %9.1f ms = %5.2fx  (%.3f ms a create; window thread's longest slice %.1f ms CPU,"
                " %d slices over 16 ms)\n",
        name, fastest->ms, floor, fastest->ms / floor, fastest->ms / creates, busiest->sliceCpuMs,
        busiest->slicesOverFrame);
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
    auto socketEngine = tf::SyncEngine::create(socketStore,
        tf::SocketTransport::create(base, QString::fromUtf8(account.token), account.userId,
            std::make_shared<tf::QtWebSocketConnector>()),
        account.userId, tf::Clock::system());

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
    httpEngine.reset();
    socketEngine.reset();
    server.quit();
    server.wait();
    return 0;
}
