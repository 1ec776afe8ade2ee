// The first sync round of a large account into an empty store, as the
// window's session runs it: tf-server in a process of its own on 127.0.0.1
// (--dev), the account seeded through its routes, the engine over the
// channel socket, the store on a file. Beside it the floor: the same rows
// put into an empty store of the same schema by raw prepared inserts in
// one transaction. Also the longest the event loop went without turning
// during the round, and the window thread's CPU time in its longest slice
// (the work between two turns of its loop), which a busy machine does not
// lengthen.
//
// With live changes and pushed changes asked for, each round is the first
// sync with the other two loads at once: the store starts with that many
// to-dos of the user's own queued (a paste before the first connection,
// pushed in the same round), and another device of the user's makes that
// many to-dos one after another from the moment the connection opens, each
// arriving as a live change. The round ends once the queue is empty and
// every to-do of the other device is in the store.
//
//   FirstSyncBench [lists] [to-dos per list] [rounds] [live changes] [pushed changes]
//                  (default 200, 50, 3, 0, 0)
//
// With TF_BENCH_SLICES=<ms>, each round also lists its slices of more than
// that much CPU, longest first, with their CLOCK_MONOTONIC ends (to match
// `perf record -k mono` samples) and the engine's log lines inside them.

#include "bench/LoopStall.h"
#include "bench/ServerOnThread.h"
#include "core/net/DevAuth.h"
#include "core/net/HTTPTransport.h"
#include "core/net/QtWebSocketConnector.h"
#include "core/net/SocketTransport.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/async/Blocking.h"
#include "platform/async/TaskGroup.h"
#include "platform/clock/Clock.h"
#include "platform/process/SmallBlocks.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

namespace {

using tf::JSONValue;

const QString post = QStringLiteral("POST");

using tf::bench::newId;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "FirstSyncBench: %s\n", what);
    std::exit(1);
}

// tf-server beside the benchmark, on a port of its own choosing.
class ServerProcess {
public:
    explicit ServerProcess(const QString& dataDir)
    {
        program_.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/../server/tf-server"));
        program_.setArguments({QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--data"),
                               dataDir, QStringLiteral("--dev"), QStringLiteral("--rate-limit"), QStringLiteral("0")});
        program_.setStandardErrorFile(QProcess::nullDevice());
        program_.start();
        if (!program_.waitForStarted() || !program_.waitForReadyRead(30000))
            fail("tf-server did not start");
        const QByteArray line = program_.readLine().trimmed();
        base_ = QString::fromUtf8(line.mid(line.lastIndexOf(' ') + 1));
    }
    ~ServerProcess()
    {
        program_.terminate();
        program_.waitForFinished();
    }
    QUrl base() const { return QUrl(base_); }

private:
    QProcess program_;
    QString base_;
};

JSONValue listBody(const QString& id, const QString& title)
{
    return JSONValue::object({{"id", id}, {"revision", 0}, {"title", title}, {"position", "a1"},
        {"is_inbox", false}, {"membership_id", newId()}, {"sidebar_position", "a5"}});
}

// Lists with their to-dos, made through the server's routes a few at a time.
void seed(tf::HTTPTransport& http, int lists, int perList)
{
    std::vector<tf::TaskGroup<JSONValue>::Start> creates;
    QStringList listIDs;
    for (int l = 0; l < lists; ++l) {
        const QString listID = newId();
        listIDs.append(listID);
        const JSONValue body = listBody(listID, QStringLiteral("List %1").arg(l));
        creates.push_back([&http, body] { return http.request(post, QStringLiteral("/lists"), body); });
    }
    tf::blockOn(tf::TaskGroup<JSONValue>::run(std::move(creates), 6));
    for (const QString& listID : listIDs) {
        for (int t = 0; t < perList; ++t) {
            const JSONValue body = JSONValue::object({{"id", newId()}, {"revision", 0}, {"list_id", listID},
                {"title", QStringLiteral("Call the plumber about the kitchen sink %1").arg(t)},
                {"position", "a0"}, {"starred", t % 7 == 0},
                {"completed", t % 5 == 0}, {"kind", "todo"}});
            creates.push_back([&http, body] { return http.request(post, QStringLiteral("/tasks"), body); });
        }
    }
    tf::blockOn(tf::TaskGroup<JSONValue>::run(std::move(creates), 6));
}

// The rows of the account's tables in a synced store, as SQLite values.
struct TableRows {
    QString table;
    int columns = 0;
    std::vector<std::vector<sqlite3_value*>> rows;
};

std::vector<TableRows> rowsOf(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::vector<TableRows> out;
    for (const char* table : {"roots", "users", "lists", "list_memberships", "tasks"}) {
        TableRows t;
        t.table = QString::fromLatin1(table);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, QStringLiteral("SELECT * FROM %1").arg(t.table).toUtf8().constData(), -1, &select,
                           nullptr);
        t.columns = sqlite3_column_count(select);
        while (sqlite3_step(select) == SQLITE_ROW) {
            std::vector<sqlite3_value*> row;
            for (int c = 0; c < t.columns; ++c)
                row.push_back(sqlite3_value_dup(sqlite3_column_value(select, c)));
            t.rows.push_back(std::move(row));
        }
        sqlite3_finalize(select);
        out.push_back(std::move(t));
    }
    sqlite3_close(db);
    return out;
}

// Milliseconds to insert the rows into an empty store of the same schema,
// with one prepared statement per table and one transaction.
double rawInserts(const std::vector<TableRows>& tables, const QString& path)
{
    { tf::Store migrated(path); }
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    QElapsedTimer timer;
    timer.start();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const TableRows& t : tables) {
        QStringList marks;
        for (int c = 0; c < t.columns; ++c)
            marks.append(QStringLiteral("?"));
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(t.table, marks.join(u',')).toUtf8().constData(),
                           -1, &insert, nullptr);
        for (const std::vector<sqlite3_value*>& row : t.rows) {
            for (int c = 0; c < t.columns; ++c)
                sqlite3_bind_value(insert, c + 1, row[static_cast<std::size_t>(c)]);
            if (sqlite3_step(insert) != SQLITE_DONE)
                fail(sqlite3_errmsg(db));
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    sqlite3_close(db);
    return ms;
}

struct Logged {
    qint64 atNs = 0;
    QString line;
};

// The kept slices, longest first, each with what the engine logged inside it.
void printSlices(const std::vector<tf::bench::LoopStall::Slice>& kept, const std::vector<Logged>& logged)
{
    std::vector<tf::bench::LoopStall::Slice> slices = kept;
    std::sort(slices.begin(), slices.end(), [](const auto& a, const auto& b) { return a.cpuNs > b.cpuNs; });
    for (const tf::bench::LoopStall::Slice& slice : slices) {
        std::printf("  slice %6.1f ms CPU, %6.1f ms wall, monotonic %lld-%lld\n", static_cast<double>(slice.cpuNs) / 1e6,
                    static_cast<double>(slice.endNs - slice.startNs) / 1e6, static_cast<long long>(slice.startNs),
                    static_cast<long long>(slice.endNs));
        const auto first = std::lower_bound(logged.begin(), logged.end(), slice.startNs,
                                            [](const Logged& l, qint64 at) { return l.atNs < at; });
        const auto last = std::upper_bound(first, logged.end(), slice.endNs,
                                           [](qint64 at, const Logged& l) { return at < l.atNs; });
        // What the engine did last before it, when it logged nothing inside.
        if (first == last && first != logged.begin())
            std::printf("    (after) %s\n", qPrintable(std::prev(first)->line.left(150)));
        // A slice that took in many live changes logged a line for each.
        constexpr std::ptrdiff_t shown = 12;
        for (auto it = first; it != last && it - first < shown; ++it)
            std::printf("    %s\n", qPrintable(it->line.left(160)));
        if (last - first > shown)
            std::printf("    ... and %td more lines\n", last - first - shown);
    }
}

struct Round {
    double ms = 0;
    double stallMs = 0;
    int stallsOverFrame = 0;
    double sliceCpuMs = 0;
    int slicesOverFrame = 0;
    qint64 tasks = 0;
    qint64 pending = 0;
    // The search index as the round left it: its segments, and its pages' bytes.
    qint64 searchSegments = 0;
    qint64 searchBytes = 0;
};

// The loads beside the first sync; none when both are zero.
struct Loads {
    int live = 0;
    int pushed = 0;
};

// Another device of the user's: to-dos made one after another on a thread
// of its own, as that device is its own process, each sent once the last
// was answered.
class OtherDevice : public QThread {
public:
    OtherDevice(const QUrl& base, const tf::DevAuth::Session& session, QString listID, int creates)
        : port_(static_cast<quint16>(base.port())), token_(session.token.toUtf8()), listID_(std::move(listID)),
          creates_(creates)
    {
        setObjectName(QStringLiteral("other device"));
    }

protected:
    void run() override
    {
        tf::server::testing::RawHttp client(port_);
        for (int i = 0; i < creates_; ++i) {
            client.send(tf::bench::request("POST", "/api/v1/tasks", tf::bench::taskBody(listID_), token_));
            if (!client.nextAsleep())
                return;
        }
    }

private:
    quint16 port_;
    QByteArray token_;
    QString listID_;
    int creates_;
};

// Lets the event loop turn until `done` holds or `ms` have passed.
void turnUntil(const std::function<bool()>& done, int ms)
{
    QEventLoop loop;
    QTimer look;
    QElapsedTimer waited;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done() || waited.elapsed() > ms)
            loop.quit();
    });
    waited.start();
    look.start(20);
    if (!done())
        loop.exec();
}

qint64 counted(tf::Store& store, const QString& select, const tf::sql::Arguments& values = {})
{
    return store.read([&](tf::sql::Handle& h) { return *h.scalar(select, values)->integer(); });
}

// A paste of `count` lines into a new list, queued before the first connection.
void queueOwnChanges(tf::SyncEngine& engine, int count)
{
    const tf::ListRecord list = engine.tasks().createList(QStringLiteral("Pasted"));
    tf::TaskEdits::NewTask atEnd;
    atEnd.atTop = false;
    for (int i = 0; i < count; ++i)
        engine.tasks().createTask(list.id, QStringLiteral("Pasted line %1").arg(i), atEnd);
}

// The first sync with the live changes arriving from the moment the channel
// opens; then whatever came while the round held the turn goes in, and a
// live change that asked for a walk gets one, as the coordinator would.
void syncWithLoads(tf::SyncEngine& engine, const std::shared_ptr<tf::SocketTransport>& socket, tf::Store& store, OtherDevice& device,
                   const QString& otherList, int live)
{
    if (live == 0) {
        tf::blockOn(engine.sync(false));
        return;
    }
    tf::blockOn(socket->ensureConnected());
    tf::blockOn(engine.startLiveUpdates(socket));
    device.start();
    tf::blockOn(engine.sync(false));
    const QString inOther = QStringLiteral("SELECT COUNT(*) FROM tasks WHERE list_id = ?");
    const auto allIn = [&] { return counted(store, inOther, {otherList}) >= live; };
    turnUntil([&] { return device.isFinished(); }, 600000);
    turnUntil(allIn, 5000);
    if (!allIn()) {
        tf::blockOn(engine.sync(false));
        turnUntil(allIn, 30000);
    }
    engine.stopLiveUpdates();
}

// One first round into an empty store file at `path`.
Round firstRound(const QUrl& base, const tf::DevAuth::Session& session, const QString& path,
                 tf::HTTPTransport& http, Loads loads)
{
    auto socket = tf::SocketTransport::create(base, session.token, session.userID,
                                              std::make_shared<tf::QtWebSocketConnector>());
    auto store = std::make_shared<tf::Store>(path);
    auto engine = tf::SyncEngine::create(store, socket, session.userID, tf::Clock::system());
    const QString otherList = newId();
    if (loads.live > 0)
        tf::blockOn(http.request(post, QStringLiteral("/lists"), listBody(otherList, QStringLiteral("Other device"))));
    if (loads.pushed > 0)
        queueOwnChanges(*engine, loads.pushed);
    OtherDevice device(base, session, otherList, loads.live);
    tf::bench::LoopStall stall;
    const double keepOver = qEnvironmentVariable("TF_BENCH_SLICES").toDouble();
    std::vector<Logged> logged;
    tf::Subscription logging;
    if (keepOver > 0) {
        stall.keepSlicesOver(keepOver);
        logging = engine->addLogger(
            [&logged](const QString& line) { logged.push_back(Logged{tf::bench::LoopStall::monotonicNs(), line}); });
    }
    Round round;
    QElapsedTimer timer;
    stall.start();
    timer.start();
    syncWithLoads(*engine, socket, *store, device, otherList, loads.live);
    round.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    round.stallMs = stall.stop();
    round.stallsOverFrame = stall.overFrame();
    round.sliceCpuMs = stall.longestCpuSlice();
    round.slicesOverFrame = stall.cpuOverFrame();
    logging.cancel();
    if (keepOver > 0)
        printSlices(stall.keptSlices(), logged);
    device.wait();
    round.tasks = counted(*store, QStringLiteral("SELECT COUNT(*) FROM tasks"));
    round.pending = counted(*store, QStringLiteral("SELECT COUNT(*) FROM pending"));
    round.searchSegments = counted(*store, QStringLiteral("SELECT COUNT(DISTINCT segid) FROM search_idx"));
    round.searchBytes = counted(*store, QStringLiteral("SELECT SUM(LENGTH(block)) FROM search_data"));
    return round;
}

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int lists = argc > 1 ? std::atoi(argv[1]) : 200;
    const int perList = argc > 2 ? std::atoi(argv[2]) : 50;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    const Loads loads{argc > 4 ? std::atoi(argv[4]) : 0, argc > 5 ? std::atoi(argv[5]) : 0};

    QTemporaryDir dir(qEnvironmentVariable("TF_BENCH_DIR", QDir::tempPath()) + QStringLiteral("/first-sync-XXXXXX"));
    ServerProcess server(dir.filePath(QStringLiteral("server")));
    const tf::DevAuth::Session session =
        tf::blockOn(tf::DevAuth::signIn(server.base(), QStringLiteral("bench@example.org"), std::nullopt));
    tf::HTTPTransport http(server.base(), session.token);
    QElapsedTimer seeding;
    seeding.start();
    seed(http, lists, perList);
    std::printf("account: %d lists, %d to-dos (seeded in %.1f s)\n", lists, lists * perList,
                static_cast<double>(seeding.elapsed()) / 1e3);
    if (loads.live > 0 || loads.pushed > 0)
        std::printf("each round with %d live changes from another device and a push of %d queued creates\n",
                    loads.live, loads.pushed);

    std::vector<Round> done;
    for (int r = 0; r < rounds; ++r) {
        const Round round =
            firstRound(server.base(), session, dir.filePath(QStringLiteral("store-%1.sqlite").arg(r)), http, loads);
        // Each round's own and other device's to-dos stay on the server for the next.
        const qint64 expected = static_cast<qint64>(lists) * perList + static_cast<qint64>(r + 1) * (loads.live + loads.pushed);
        if (round.tasks != expected || round.pending != 0)
            fail("the round did not bring every to-do or left changes in the queue");
        std::printf("first round %d: %8.1f ms, longest stall %6.1f ms, %d stalls over 16 ms; window thread's CPU in its"
                    " longest slice %6.1f ms, %d slices over 16 ms\n",
            r + 1, round.ms, round.stallMs, round.stallsOverFrame, round.sliceCpuMs, round.slicesOverFrame);
        std::printf("  search index after it: %lld segments, %.0f KB\n", static_cast<long long>(round.searchSegments),
                    static_cast<double>(round.searchBytes) / 1024);
        done.push_back(round);
    }
    const std::vector<TableRows> rows = rowsOf(dir.filePath(QStringLiteral("store-0.sqlite")));
    double floor = 0;
    for (int r = 0; r < rounds; ++r) {
        const double ms = rawInserts(rows, dir.filePath(QStringLiteral("floor-%1.sqlite").arg(r)));
        floor = r == 0 ? ms : std::min(floor, ms);
    }
    for (const TableRows& t : rows) {
        for (const std::vector<sqlite3_value*>& row : t.rows)
            std::for_each(row.begin(), row.end(), sqlite3_value_free);
    }

    const auto fastest = std::min_element(done.begin(), done.end(), [](const Round& a, const Round& b) { return a.ms < b.ms; });
    const auto stalled = std::max_element(done.begin(), done.end(),
                                          [](const Round& a, const Round& b) { return a.stallMs < b.stallMs; });
    std::printf("\nfirst round (fastest of %d) / raw prepared inserts of the same rows:\n", rounds);
    std::printf("  %10.1f ms / %8.1f ms = %5.2fx\n", fastest->ms, floor, floor > 0 ? fastest->ms / floor : 0.0);
    std::printf("longest event-loop stall in any round: %.1f ms\n", stalled->stallMs);
    const auto busiest = std::max_element(done.begin(), done.end(),
        [](const Round& a, const Round& b) { return a.sliceCpuMs < b.sliceCpuMs; });
    std::printf("window thread's CPU in its longest slice, any round: %.1f ms (a frame is 16 ms)\n", busiest->sliceCpuMs);
    return 0;
}
