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
//   FirstSyncBench [lists] [to-dos per list] [rounds]   (default 200, 50, 3)
//
// With TF_BENCH_SLICES=<ms>, each round also lists its slices of more than
// that much CPU, longest first, with their CLOCK_MONOTONIC ends (to match
// `perf record -k mono` samples) and the engine's log lines inside them.

#include "bench/LoopStall.h"
#include "core/model/values/UUIDv7.h"
#include "core/net/DevAuth.h"
#include "core/net/HTTPTransport.h"
#include "core/net/QtWebSocketConnector.h"
#include "core/net/SocketTransport.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/async/Blocking.h"
#include "platform/async/TaskGroup.h"
#include "platform/clock/Clock.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using tf::JSONValue;

const QString post = QStringLiteral("POST");

QString newId()
{
    return tf::UUIDv7::generate(QDateTime::currentDateTimeUtc());
}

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

// Lists with their to-dos, made through the server's routes a few at a time.
void seed(tf::HTTPTransport& http, int lists, int perList)
{
    std::vector<tf::TaskGroup<JSONValue>::Start> creates;
    QStringList listIDs;
    for (int l = 0; l < lists; ++l) {
        const QString listID = newId();
        listIDs.append(listID);
        const JSONValue body = JSONValue::object({{"id", listID}, {"revision", 0},
            {"title", QStringLiteral("List %1").arg(l)}, {"position", "a1"}, {"is_inbox", false},
            {"membership_id", newId()}, {"sidebar_position", "a5"}});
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
        for (auto it = first; it != logged.end() && it->atNs <= slice.endNs; ++it)
            std::printf("    %s\n", qPrintable(it->line.left(160)));
    }
}

struct Round {
    double ms = 0;
    double stallMs = 0;
    int stallsOverFrame = 0;
    double sliceCpuMs = 0;
    int slicesOverFrame = 0;
    qint64 tasks = 0;
};

// One first round into an empty store file at `path`.
Round firstRound(const QUrl& base, const tf::DevAuth::Session& session, const QString& path)
{
    auto socket = tf::SocketTransport::create(base, session.token, session.userID,
                                              std::make_shared<tf::QtWebSocketConnector>());
    auto store = std::make_shared<tf::Store>(path);
    auto engine = tf::SyncEngine::create(store, socket, session.userID, tf::Clock::system());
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
    tf::blockOn(engine->sync(false));
    round.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    round.stallMs = stall.stop();
    round.stallsOverFrame = stall.overFrame();
    round.sliceCpuMs = stall.longestCpuSlice();
    round.slicesOverFrame = stall.cpuOverFrame();
    logging.cancel();
    if (keepOver > 0)
        printSlices(stall.keptSlices(), logged);
    round.tasks = store->read([](tf::sql::Handle& h) {
        return *h.scalar(QStringLiteral("SELECT COUNT(*) FROM tasks"))->integer();
    });
    return round;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int lists = argc > 1 ? std::atoi(argv[1]) : 200;
    const int perList = argc > 2 ? std::atoi(argv[2]) : 50;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;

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

    std::vector<Round> done;
    for (int r = 0; r < rounds; ++r) {
        const Round round = firstRound(server.base(), session, dir.filePath(QStringLiteral("store-%1.sqlite").arg(r)));
        if (round.tasks != static_cast<qint64>(lists) * perList)
            fail("the round did not bring every to-do");
        std::printf("first round %d: %8.1f ms, longest stall %6.1f ms, %d stalls over 16 ms; window thread's CPU in its"
                    " longest slice %6.1f ms, %d slices over 16 ms\n",
            r + 1, round.ms, round.stallMs, round.stallsOverFrame, round.sliceCpuMs, round.slicesOverFrame);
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
