// A long queue's drain: a store holding many queued to-do creates (a paste
// of that many lines) pushed by the engine to the stand-in server, one at a
// time in queue order, beside the floor: a bare HTTP client sending the same
// creates one after another on one connection, each waiting for its answer.
// The server's speed drifts over a run on a busy machine, so the two take
// turns in blocks: the engine's one pass over the whole queue is held after
// every block of creates while the bare client sends as many, and each
// block's ratio compares times taken moments apart. The engine drains over
// plain HTTP (the same requests as the floor) and over the channel socket,
// as the window's session does; for each, the window thread's CPU time in
// its longest slice while it drains. Then the other way: as many creates
// made by another device of the user's arrive as live changes on the
// channel, and the window thread's longest slice while the engine applies
// them.
//
//   DrainBench [creates] [rounds] [block]     (default 2000, 3, 200)

#include "bench/LoopStall.h"
#include "bench/ServerOnThread.h"
#include "bench/ThreadCpu.h"
#include "core/net/HTTPTransport.h"
#include "core/net/QtWebSocketConnector.h"
#include "core/net/SocketTransport.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/async/Blocking.h"
#include "platform/async/OneShot.h"
#include "platform/process/SmallBlocks.h"
#include "platform/sql/BackgroundCheckpoint.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using tf::JSONValue;
using tf::bench::Account;
using tf::bench::threadCpuMs;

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

// The engine's transport with a gate: once armed, each `every`-th create
// after the last let-go waits until the bench lets it go, so that the bare
// client's block runs between two of the engine's, on the same server and
// disk as they stand then.
class GatedTransport final : public tf::ApiTransport {
public:
    explicit GatedTransport(std::shared_ptr<tf::ApiTransport> inner) : inner_(std::move(inner)) {}

    void arm(int every, std::function<void()> onHeld)
    {
        every_ = every;
        sent_ = 0;
        onHeld_ = std::move(onHeld);
    }
    void disarm()
    {
        every_ = 0;
        onHeld_ = nullptr;
    }
    bool isHeld() const { return held_.has_value(); }
    void letGo() { std::exchange(held_, std::nullopt)->resolve(true); }

    QCoro::Task<JSONValue> request(QString method, QString path, JSONValue body) override
    {
        if (every_ > 0 && method == QLatin1String("POST")) {
            if (sent_ > 0 && sent_ % every_ == 0) {
                const tf::OneShot<bool> gate;
                held_ = gate;
                onHeld_();
                co_await gate;
            }
            ++sent_;
        }
        co_return co_await inner_->request(std::move(method), std::move(path), std::move(body));
    }

private:
    std::shared_ptr<tf::ApiTransport> inner_;
    int every_ = 0;
    int sent_ = 0;
    std::function<void()> onHeld_;
    std::optional<tf::OneShot<bool>> held_;
};

// The bare client: the same creates one after another on one connection,
// each sent once the last was answered. It waits asleep, as the engine does,
// rather than polling: polling would take the core the server needs.
class BareClient {
public:
    BareClient(quint16 port, const Account& account, int creates) : client_(port)
    {
        const QString listID = newList(port, account);
        for (int i = 0; i < creates; ++i)
            requests_.push_back(
                tf::bench::request("POST", "/api/v1/tasks", tf::bench::taskBody(listID), account.token));
    }

    // Milliseconds for the next `count` creates.
    double send(int count)
    {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < count; ++i) {
            client_.send(requests_.at(next_++));
            const auto answer = client_.nextAsleep();
            if (!answer || answer->status != 200)
                fail("the server refused a create of the bare client");
        }
        return static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }

private:
    tf::server::testing::RawHttp client_;
    std::vector<QByteArray> requests_;
    std::size_t next_ = 0;
};

// Lets the event loop turn for a while untimed: what a side left behind
// (live messages of its creates, a flush) is handled before the other's turn.
void settle()
{
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Block {
    double bareMs = 0;
    double engineMs = 0;
    double ratio() const { return engineMs / bareMs; }
};

struct Drain {
    std::vector<Block> blocks;
    double cpuMs = 0;
    double sliceCpuMs = 0;
    int slicesOverFrame = 0;

    double bareMs() const
    {
        double sum = 0;
        for (const Block& b : blocks)
            sum += b.bareMs;
        return sum;
    }
    double engineMs() const
    {
        double sum = 0;
        for (const Block& b : blocks)
            sum += b.engineMs;
        return sum;
    }
    double ratio() const { return engineMs() / bareMs(); }
};

// An engine with its gated transport and its own account, so that the
// bare client beside it makes the server do the same work (the same live
// messages to the same connected sockets).
struct Side {
    const char* name;
    std::shared_ptr<tf::SyncEngine> engine;
    std::shared_ptr<GatedTransport> gate;
    Account account;
};

QCoro::Task<void> drainToEnd(tf::SyncEngine& engine, bool& done, std::exception_ptr& error, QEventLoop& loop)
{
    try {
        co_await engine.pushPending();
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

// The engine's drain of `creates` queued to-dos in a list of their own, one
// pass over the whole queue, held after every `block` creates while the
// bare client sends as many; the two take turns going first.
Drain interleavedDrain(Side& side, quint16 port, int creates, int block)
{
    tf::SyncEngine& engine = *side.engine;
    const QString listID = newList(port, side.account);
    tf::blockOn(engine.walk());
    tf::TaskEdits::NewTask atEnd;
    atEnd.atTop = false;
    for (int i = 0; i < creates; ++i)
        engine.tasks().createTask(listID, QStringLiteral("Pasted line %1").arg(i), atEnd);
    BareClient bare(port, side.account, creates);
    settle();

    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    side.gate->arm(block, [&loop] { loop.quit(); });
    std::optional<QCoro::Task<void>> drain;
    Drain result;
    for (int k = 0, left = creates; left > 0; ++k, left -= block) {
        const int count = std::min(block, left);
        Block b;
        const bool bareFirst = k % 2 == 0;
        if (bareFirst) {
            b.bareMs = bare.send(count);
            settle();
        }
        tf::bench::LoopStall stall;
        QElapsedTimer timer;
        stall.start();
        timer.start();
        const double cpuBefore = threadCpuMs();
        if (drain)
            side.gate->letGo();
        else
            drain.emplace(drainToEnd(engine, done, error, loop));
        if (!done && !side.gate->isHeld())
            loop.exec();
        b.engineMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        result.cpuMs += threadCpuMs() - cpuBefore;
        stall.stop();
        result.sliceCpuMs = std::max(result.sliceCpuMs, stall.longestCpuSlice());
        result.slicesOverFrame += stall.cpuOverFrame();
        settle();
        if (!bareFirst) {
            b.bareMs = bare.send(count);
            settle();
        }
        result.blocks.push_back(b);
    }
    side.gate->disarm();
    if (error)
        std::rethrow_exception(error);
    if (!done)
        fail("the drain stopped before its queue was empty");
    const qint64 left = engine.store().read(
        [](tf::sql::Handle& h) { return *h.scalar(QStringLiteral("SELECT COUNT(*) FROM pending"))->integer(); });
    if (left != 0)
        fail("the drain left changes in the queue");
    return result;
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

struct Arrival {
    double ms = 0;
    double cpuMs = 0;
    double sliceCpuMs = 0;
    int slicesOverFrame = 0;
};

// The window thread's longest slice while `creates` live changes arrive and
// are applied; the wall time until the last is in the store.
Arrival liveChanges(tf::SyncEngine& engine, quint16 port, const Account& account, int creates)
{
    const QString listID = newList(port, account);
    tf::blockOn(engine.walk());
    OtherDevice device(port, account, listID, creates);
    tf::bench::LoopStall stall;
    Arrival arrival;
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
    arrival.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    arrival.cpuMs = threadCpuMs() - cpuBefore;
    stall.stop();
    device.wait();
    arrival.sliceCpuMs = stall.longestCpuSlice();
    arrival.slicesOverFrame = stall.cpuOverFrame();
    if (tasksIn(engine, listID) < creates)
        fail("the live changes did not all arrive");
    return arrival;
}

void printRound(const char* name, int round, const Drain& drain)
{
    std::printf("round %d, %-31s %8.1f ms / bare %8.1f ms = %5.2fx; blocks:", round, name, drain.engineMs(),
        drain.bareMs(), drain.ratio());
    for (const Block& b : drain.blocks)
        std::printf(" %.2f", b.ratio());
    std::printf("\n");
}

void report(const char* name, const std::vector<Drain>& drains, int creates)
{
    std::vector<double> totals;
    std::vector<double> blocks;
    double sliceCpuMs = 0;
    int slicesOverFrame = 0;
    double engineMs = 0;
    double cpuMs = 0;
    for (const Drain& d : drains) {
        totals.push_back(d.ratio());
        for (const Block& b : d.blocks)
            blocks.push_back(b.ratio());
        sliceCpuMs = std::max(sliceCpuMs, d.sliceCpuMs);
        slicesOverFrame = std::max(slicesOverFrame, d.slicesOverFrame);
        engineMs += d.engineMs();
        cpuMs += d.cpuMs;
    }
    std::sort(totals.begin(), totals.end());
    std::sort(blocks.begin(), blocks.end());
    const double runs = static_cast<double>(drains.size());
    std::printf("%-31s whole drains %5.2fx-%5.2fx; blocks: median %5.2fx, spread %5.2fx-%5.2fx, slowest %5.2fx\n"
                "%-31s %.3f ms a create, %.3f ms of it the window thread's CPU; its longest slice %.1f ms,"
                " at most %d slices over 16 ms in a drain\n",
        name, totals.front(), totals.back(), blocks[blocks.size() / 2], blocks.front(), blocks.back(), blocks.back(),
        "", engineMs / runs / creates, cpuMs / runs / creates, sliceCpuMs, slicesOverFrame);
}

Side makeSide(const char* name, std::shared_ptr<tf::ApiTransport> transport, const Account& account,
    const QString& storePath)
{
    auto gate = std::make_shared<GatedTransport>(std::move(transport));
    auto engine =
        tf::SyncEngine::create(std::make_shared<tf::Store>(storePath), gate, account.userId, tf::Clock::system());
    return Side{name, std::move(engine), std::move(gate), account};
}

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int creates = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const int block = argc > 3 ? std::atoi(argv[3]) : 200;
    if (creates < 1 || rounds < 1 || block < 1)
        fail("usage: DrainBench [creates] [rounds] [block]");

    QTemporaryDir dir(qEnvironmentVariable("TF_BENCH_DIR", QDir::tempPath()) + QStringLiteral("/drain-XXXXXX"));
    tf::bench::ServerThread server(dir.filePath(QStringLiteral("server")));
    server.start();
    const quint16 port = server.waitForPort();
    // The server's settings of the log hold for every database the process
    // opens after it: the engines' stores take the app's own, as in the app.
    tf::sql::BackgroundCheckpoint::keepLogBytes(tf::sql::BackgroundCheckpoint::keptBytes);
    tf::sql::BackgroundCheckpoint::startOverEvery(tf::sql::BackgroundCheckpoint::startOverPause);
    tf::sql::BackgroundCheckpoint::startOverPast(tf::sql::BackgroundCheckpoint::restartPages);
    const QUrl base(QStringLiteral("http://127.0.0.1:%1").arg(port));

    // The HTTP side's account has no socket connected; the socket side's
    // has the engine's, which its bare client's creates reach as well.
    const Account httpAccount = tf::bench::signUp(port, QStringLiteral("drain-http@example.org"));
    const Account socketAccount = tf::bench::signUp(port, QStringLiteral("drain-socket@example.org"));
    const auto socket = tf::SocketTransport::create(base, QString::fromUtf8(socketAccount.token),
        socketAccount.userId, std::make_shared<tf::QtWebSocketConnector>());
    std::vector<Side> sides;
    sides.push_back(makeSide("engine over HTTP",
        std::make_shared<tf::HTTPTransport>(base, QString::fromUtf8(httpAccount.token)), httpAccount,
        dir.filePath(QStringLiteral("http.sqlite"))));
    sides.push_back(
        makeSide("engine over the channel socket", socket, socketAccount, dir.filePath(QStringLiteral("socket.sqlite"))));

    std::printf("drain of %d queued creates, held after every %d beside the bare client's same %d requests on one"
                " connection, the two taking turns to go first; per block engine / bare:\n",
        creates, block, block);
    std::vector<std::vector<Drain>> drains(sides.size());
    for (int r = 0; r < rounds; ++r) {
        // The sides take turns going first too.
        for (std::size_t i = 0; i < sides.size(); ++i) {
            const std::size_t s = (i + static_cast<std::size_t>(r)) % sides.size();
            drains[s].push_back(interleavedDrain(sides[s], port, creates, block));
            printRound(sides[s].name, r + 1, drains[s].back());
        }
    }
    std::printf("\nover %d rounds:\n", rounds);
    for (std::size_t s = 0; s < sides.size(); ++s)
        report(sides[s].name, drains[s], creates);

    tf::SyncEngine& socketEngine = *sides[1].engine;
    tf::blockOn(socket->ensureConnected());
    tf::blockOn(socketEngine.startLiveUpdates(socket));
    const Arrival live = liveChanges(socketEngine, port, socketAccount, creates);
    std::printf("\n%d live changes from another device: all in after %.1f ms, %.3f ms of the window thread's CPU a"
                " change; its longest slice %.1f ms, %d slices over 16 ms\n",
        creates, live.ms, live.cpuMs / creates, live.sliceCpuMs, live.slicesOverFrame);
    socketEngine.stopLiveUpdates();
    sides.clear();
    server.quit();
    server.wait();
    return 0;
}
