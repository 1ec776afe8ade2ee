// The stand-in server under load, in process, over real sockets on
// 127.0.0.1 (the server on its own thread, as it would be its own process),
// each figure beside its floor measured in the same run:
//   - fan-out: time from a write to its "change" at the last of N sockets:
//     N = 1, 200 and 2,000 sockets of one account, and 2,000 sockets of 100
//     users sharing a list (20 each). The write is a "request" on the first
//     socket. Floor: a bare broadcast of a frame of the same size to as many
//     sockets from a minimal WebSocket server (Qt's, one thread), which is
//     what the socket layer itself costs on this machine. The change waits
//     for its commit to reach the disk, the floor for nothing: raw SQLite's
//     commit of the same rows, timed after each write, is shown with its
//     share and the ratio without it;
//   - writes per second of to-dos in a list of 100 members, beside raw
//     SQLite commits of the same rows (each to-do, its id and history entry,
//     and the list, memberships and roots it moves up, one transaction a
//     to-do, as the server commits): once in narrow tables of their own,
//     and once in a copy of the server's database, with its rows as they
//     are stored and its indexes; in short rounds that take turns, the
//     ratio the median of the rounds';
//   - a stalled reader on a busy page: how long each change takes to reach
//     the last of 100 readers while one more socket joined never reads,
//     beside the same without it; the stalled one is closed at its bound;
//   - peak resident growth of the tf-server program (beside the
//     benchmark, in its own process) while 50 clients post 15 MiB bodies
//     at once, beside the body budget, and how long another user's small
//     writes take meanwhile (one after another, from their own thread):
//     once bodies of one long text, once bodies of many empty values.
// Arguments name the figures to run (fan-out, writes, stalled, bodies);
// none runs them all.
// TF_BENCH_DIR names the folder of the data (default: the temporary one);
// each commit waits for the disk there, so a busy disk shows in every
// figure but the floor.

#include "bench/ServerOnThread.h"
#include "platform/process/SmallBlocks.h"
#include "platform/sql/PageCaches.h"
#include "testing/server/BareClient.h"
#include "testing/server/ResidentMemory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace tf::bench;
using tf::JSONValue;
using tf::server::testing::BareClient;
using tf::server::testing::RawHttp;
using tf::server::testing::residentBytes;
using tf::server::testing::spinUntil;

constexpr qint64 MiB = 1024 * 1024;

// The floor: Qt's WebSocket server on one thread, answering each message
// with a join reply and sending one frame to every socket when told.
class FloorServer : public QThread {
public:
    quint16 waitForPort()
    {
        ready_.acquire();
        return port_;
    }

    void broadcast(const QString& frame)
    {
        QMetaObject::invokeMethod(server_, [this, frame] {
            for (QWebSocket* socket : sockets_) {
                socket->sendTextMessage(frame);
                socket->flush();
            }
        });
    }

    void drop()
    {
        QMetaObject::invokeMethod(server_, [this] {
            for (QWebSocket* socket : sockets_)
                socket->deleteLater();
            sockets_.clear();
        }, Qt::BlockingQueuedConnection);
    }

protected:
    void run() override
    {
        QWebSocketServer server(QStringLiteral("floor"), QWebSocketServer::NonSecureMode);
        server_ = &server;
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QWebSocketServer::newConnection, &server, [this, &server] {
            while (QWebSocket* socket = server.nextPendingConnection()) {
                sockets_.push_back(socket);
                QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [socket](const QString&) {
                    socket->sendTextMessage(QStringLiteral("[\"1\",\"1\",\"floor\",\"phx_reply\",{}]"));
                });
            }
        });
        port_ = server.serverPort();
        ready_.release();
        exec();
        for (QWebSocket* socket : sockets_)
            delete socket;
    }

private:
    QWebSocketServer* server_ = nullptr;
    std::vector<QWebSocket*> sockets_;
    quint16 port_ = 0;
    QSemaphore ready_;
};

// The owner's list with `members` more people, each accepted as an editor.
std::vector<Account> team(quint16 port, int members)
{
    std::vector<Account> out{signUp(port, QStringLiteral("owner%1@example.org").arg(members))};
    const Account owner = out.front();
    for (int i = 0; i < members; ++i) {
        const QString email = QStringLiteral("member%1-%2@example.org").arg(members).arg(i);
        const JSONValue session = call(port, "POST", "/api/dev/session", JSONValue::object({{"email", email}}));
        Account member{text(session, "token").toUtf8(), text(session, "user_id"), owner.listId};
        const JSONValue invited = call(port, "POST", "/api/v1/list_memberships",
            JSONValue::object({{"id", newId()}, {"list_id", owner.listId}, {"email", email}, {"role", "editor"}}), owner.token);
        const JSONValue membership = *invited.find(QStringLiteral("object"));
        JSONValue::Object accepted = *membership.objectValue();
        accepted[QStringLiteral("status")] = QStringLiteral("accepted");
        call(port, "PUT", "/api/v1/list_memberships/" + text(membership, "id").toUtf8(), JSONValue(std::move(accepted)),
            member.token);
        out.push_back(member);
    }
    return out;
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
        // Per socket: where it connects and the topic it joins.
        std::vector<QString> urls;
        std::vector<QString> topics;
        std::vector<std::atomic<qint64>> arrived;
        QSemaphore joined;
        // Released once, by the last socket to get its change.
        std::atomic<int> waiting{0};
        QSemaphore changes;
        std::atomic<qint64> replyAt{-1};
        // The size of the last change the writer's socket got.
        std::atomic<qint64> changeBytes{0};
        // What marks the message waited for, and a socket that never gets
        // it (the writer of a relay), or -1.
        QString event = QStringLiteral("\"change\"");
        int deaf = -1;

        explicit Shared(int sockets) : urls(sockets), topics(sockets), arrived(static_cast<std::size_t>(sockets)) {}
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
            const QString topic = shared_.topics[static_cast<std::size_t>(i)];
            QObject::connect(raw, &QWebSocket::connected, raw, [raw, topic] {
                raw->sendTextMessage(QStringLiteral("[\"1\",\"1\",\"%1\",\"phx_join\",{}]").arg(topic));
            });
            // A socket that never joins would leave the figure waiting for
            // it: say why.
            QObject::connect(raw, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), raw, [raw, i] {
                std::fprintf(stderr, "fan-out  socket %d: %s\n", i, qPrintable(raw->errorString()));
            });
            QObject::connect(raw, &QWebSocket::textMessageReceived, raw, [this, i](const QString& message) {
                if (message.contains(QLatin1String("\"phx_reply\""))) {
                    if (message.startsWith(QLatin1String("[\"1\",\"1\",")))
                        shared_.joined.release();
                    else if (i == 0)
                        shared_.replyAt = shared_.clock.nsecsElapsed();
                } else if (message.contains(shared_.event)) {
                    qint64 none = -1;
                    if (shared_.arrived[static_cast<std::size_t>(i)].compare_exchange_strong(none, shared_.clock.nsecsElapsed())) {
                        if (i == 0)
                            shared_.changeBytes = message.toUtf8().size();
                        if (--shared_.waiting == 0)
                            shared_.changes.release();
                    }
                }
            });
            ws->open(QUrl(shared_.urls[static_cast<std::size_t>(i)]));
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

// Four client threads keep up with the server; more only add wake-ups and
// contend for the cores the server needs.
class Clients {
public:
    explicit Clients(ClientThread::Shared& shared) : shared_(shared)
    {
        const int sockets = static_cast<int>(shared.urls.size());
        const int threads = std::min(sockets, 4);
        for (int t = 0, first = 0; t < threads; ++t) {
            const int count = sockets / threads + (t < sockets % threads ? 1 : 0);
            threads_.push_back(std::make_unique<ClientThread>(shared, first, count));
            first += count;
        }
        for (auto& c : threads_)
            c->start();
        if (!shared.joined.tryAcquire(sockets, 120000)) {
            std::printf("fan-out  only %d of %d sockets joined within 120 s\n", shared.joined.available(), sockets);
            std::fflush(stdout);
            std::_Exit(1);
        }
    }
    ~Clients()
    {
        for (auto& c : threads_) {
            c->quit();
            c->wait();
        }
    }
    ClientThread& first() { return *threads_.front(); }

    void reset()
    {
        for (auto& a : shared_.arrived)
            a = -1;
        shared_.replyAt = -1;
        shared_.waiting = static_cast<int>(shared_.arrived.size()) - (shared_.deaf >= 0 ? 1 : 0);
    }
    // When the last socket got its change, from `start` (set by the thread
    // that sent the write), in ms.
    double lastArrival(const std::atomic<qint64>& start)
    {
        shared_.changes.acquire();
        qint64 last = 0;
        for (const auto& a : shared_.arrived)
            last = std::max<qint64>(last, a);
        return static_cast<double>(last - start.load()) / 1e6;
    }

private:
    ClientThread::Shared& shared_;
    std::vector<std::unique_ptr<ClientThread>> threads_;
};

// Raw SQLite: the rows one to-do of a list of `members` writes, each to-do
// one commit, in a WAL file like the server's: the to-do, its id and its
// history entry, and the list, the members' memberships and their roots
// one revision up, by hand-written statements.
class RawCommits {
public:
    RawCommits(const QString& dir, int members, const QString& file = QStringLiteral("raw"))
    {
        sqlite3_open(QStringLiteral("%1/%2.sqlite").arg(dir, file).toUtf8().constData(), &db_);
        sqlite3_exec(db_,
            "PRAGMA journal_mode = WAL;"
            "CREATE TABLE tasks (id TEXT PRIMARY KEY NOT NULL, revision INTEGER NOT NULL, content_revision INTEGER NOT NULL,"
            " list_id TEXT NOT NULL, title TEXT NOT NULL, position TEXT NOT NULL, starred INTEGER NOT NULL,"
            " completed INTEGER NOT NULL, kind TEXT, created_at TEXT, updated_at TEXT, created_by_id TEXT);"
            "CREATE TABLE ids (id TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, creator_id TEXT NOT NULL, revision INTEGER);"
            "CREATE TABLE history (id TEXT PRIMARY KEY NOT NULL, entity_id TEXT NOT NULL, list_id TEXT, at TEXT, data TEXT);"
            "CREATE TABLE lists (id TEXT PRIMARY KEY NOT NULL, revision INTEGER NOT NULL);"
            "CREATE TABLE memberships (id TEXT PRIMARY KEY NOT NULL, list_id TEXT NOT NULL, user_id TEXT NOT NULL,"
            " revision INTEGER NOT NULL);"
            "CREATE INDEX memberships_list ON memberships (list_id);"
            "CREATE TABLE roots (id TEXT PRIMARY KEY NOT NULL, user_id TEXT NOT NULL, revision INTEGER NOT NULL);",
            nullptr, nullptr, nullptr);
        list_ = newId().toUtf8();
        exec("INSERT INTO lists VALUES ('" + list_ + "', 1)");
        for (int m = 0; m < members; ++m) {
            const QByteArray user = newId().toUtf8();
            exec("INSERT INTO memberships VALUES ('" + newId().toUtf8() + "', '" + list_ + "', '" + user + "', 1)");
            exec("INSERT INTO roots VALUES ('" + newId().toUtf8() + "', '" + user + "', 1)");
        }
        task_ = prepare("INSERT INTO tasks VALUES (?1, 1, 1, ?2, 'Fan-out', 'a0', 0, 0, 'todo', ?3, ?3, ?2)");
        id_ = prepare("INSERT INTO ids VALUES (?1, 'task', ?2, 1)");
        entry_ = prepare("INSERT INTO history VALUES (?1, ?2, ?3, ?4, '{\"title\":\"Fan-out\"}')");
        bumps_[0] = prepare("UPDATE lists SET revision = revision + 1 WHERE id = ?1");
        bumps_[1] = prepare("UPDATE memberships SET revision = revision + 1 WHERE list_id = ?1");
        bumps_[2] = prepare("UPDATE roots SET revision = revision + 1");
    }
    ~RawCommits()
    {
        for (sqlite3_stmt* st : {task_, id_, entry_, bumps_[0], bumps_[1], bumps_[2]})
            sqlite3_finalize(st);
        sqlite3_close(db_);
    }
    RawCommits(const RawCommits&) = delete;
    RawCommits& operator=(const RawCommits&) = delete;

    // Seconds that `rows` to-dos take, one commit each.
    double run(int rows)
    {
        const QByteArray at = QByteArrayLiteral("2026-01-01T00:00:00.000Z");
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < rows; ++i) {
            const QByteArray taskId = newId().toUtf8();
            exec("BEGIN IMMEDIATE");
            text(task_, 1, taskId);
            text(task_, 2, list_);
            text(task_, 3, at);
            step(task_);
            text(id_, 1, taskId);
            text(id_, 2, list_);
            step(id_);
            text(entry_, 1, newId().toUtf8());
            text(entry_, 2, taskId);
            text(entry_, 3, list_);
            text(entry_, 4, at);
            step(entry_);
            for (sqlite3_stmt* bump : bumps_) {
                if (sqlite3_bind_parameter_count(bump) > 0)
                    text(bump, 1, list_);
                step(bump);
            }
            exec("COMMIT");
        }
        return static_cast<double>(timer.nsecsElapsed()) / 1e9;
    }

private:
    void exec(const QByteArray& sql) { sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr); }
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
        return statement;
    }
    static void text(sqlite3_stmt* st, int i, const QByteArray& v)
    {
        sqlite3_bind_text(st, i, v.constData(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    static void step(sqlite3_stmt* st)
    {
        sqlite3_step(st);
        sqlite3_reset(st);
    }

    sqlite3* db_ = nullptr;
    QByteArray list_;
    sqlite3_stmt* task_ = nullptr;
    sqlite3_stmt* id_ = nullptr;
    sqlite3_stmt* entry_ = nullptr;
    sqlite3_stmt* bumps_[3] = {};
};

struct Spread {
    double p50;
    double p99;
};

Spread spread(const std::vector<double>& ms)
{
    return Spread{percentile(ms, 0.5), percentile(ms, 0.99)};
}

QString socketUrl(quint16 port, const QByteArray& token)
{
    return QStringLiteral("ws://127.0.0.1:%1/socket/websocket?token=%2&vsn=2.0.0").arg(port).arg(QString::fromLatin1(token));
}

// The server's figure: a write on socket 0, until its change reached every
// socket. After each, `commitAlone` times the write's commit on its own.
Spread serverFanOut(quint16 port, const std::vector<Account>& people, int socketsEach, int samples, qint64& frameBytes,
    const std::function<double()>& commitAlone, std::vector<double>& commits)
{
    const int sockets = static_cast<int>(people.size()) * socketsEach;
    ClientThread::Shared shared(sockets);
    shared.clock.start();
    for (int i = 0; i < sockets; ++i) {
        const Account& who = people[static_cast<std::size_t>(i / socketsEach)];
        shared.urls[static_cast<std::size_t>(i)] = socketUrl(port, who.token);
        shared.topics[static_cast<std::size_t>(i)] = QStringLiteral("user:") + who.userId;
    }
    Clients clients(shared);
    std::vector<double> latencies;
    const int warmup = 5;
    for (int s = 0; s < warmup + samples; ++s) {
        clients.reset();
        const QString frame =
            QStringLiteral("[\"1\",\"r%1\",\"%2\",\"request\",{\"method\":\"POST\",\"path\":\"/tasks\",\"params\":%3}]")
                .arg(s)
                .arg(shared.topics.front(), QString::fromUtf8(taskBody(people.front().listId).serialize()));
        std::atomic<qint64> start{-1};
        clients.first().sendOnFirst(frame, start);
        const double ms = clients.lastArrival(start);
        while (shared.replyAt < 0)
            QThread::yieldCurrentThread();
        const double commit = commitAlone();
        if (s >= warmup) {
            latencies.push_back(ms);
            commits.push_back(commit);
        }
    }
    frameBytes = shared.changeBytes;
    return spread(latencies);
}

// The floor's figure: a frame of the same size to as many sockets.
Spread floorBroadcast(FloorServer& floor, quint16 port, int sockets, qint64 frameBytes, int samples)
{
    ClientThread::Shared shared(sockets);
    shared.clock.start();
    for (int i = 0; i < sockets; ++i) {
        shared.urls[static_cast<std::size_t>(i)] = QStringLiteral("ws://127.0.0.1:%1/").arg(port);
        shared.topics[static_cast<std::size_t>(i)] = QStringLiteral("floor");
    }
    const QString head = QStringLiteral("[null,null,\"user:floor\",\"change\",{\"pad\":\"");
    const QString tail = QStringLiteral("\"}]");
    const QString frame = head + QString(std::max<qint64>(0, frameBytes - head.size() - tail.size()), QLatin1Char('x')) + tail;
    std::vector<double> latencies;
    {
        Clients clients(shared);
        const int warmup = 5;
        for (int s = 0; s < warmup + samples; ++s) {
            clients.reset();
            const std::atomic<qint64> start{shared.clock.nsecsElapsed()};
            floor.broadcast(frame);
            const double ms = clients.lastArrival(start);
            if (s >= warmup)
                latencies.push_back(ms);
        }
    }
    floor.drop();
    return spread(latencies);
}

// The change may leave only once its commit is on the disk, which the bare
// broadcast never waits for: beside the ratio, raw SQLite's commit of the
// write's rows (one to-do, as in the writes figure) in the same folder,
// timed after each write, and the ratio without it.
void fanOut(quint16 port, FloorServer& floor, quint16 floorPort, const QString& dir, const char* label,
    const std::vector<Account>& people, int socketsEach, int samples)
{
    qint64 frameBytes = 0;
    RawCommits raw(dir, static_cast<int>(people.size()), QStringLiteral("fan-out-%1").arg(people.size() * socketsEach));
    std::vector<double> commits;
    const Spread ours = serverFanOut(port, people, socketsEach, samples, frameBytes, [&raw] { return raw.run(1) * 1e3; }, commits);
    const double commit = percentile(commits, 0.5);
    const int sockets = static_cast<int>(people.size()) * socketsEach;
    const Spread bare = floorBroadcast(floor, floorPort, sockets, frameBytes, samples);
    std::printf("fan-out  %-28s sockets=%4d  p50 %7.3f ms (p99 %7.3f)  bare broadcast p50 %7.3f ms (p99 %7.3f)  = %5.2fx; "
                "a raw commit of its rows p50 %6.3f ms (%2.0f%% of ours), without it %5.2fx\n",
        label, sockets, ours.p50, ours.p99, bare.p50, bare.p99, ours.p50 / bare.p50, commit, 100 * commit / ours.p50,
        (ours.p50 - commit) / bare.p50);
    std::fflush(stdout);
}

// Changes relayed on a busy page: the writer (socket 0) sends them, 100
// readers get each; then the same with one more socket joined that never
// reads, which the server must close at its bound without the readers
// waiting for it.
void stalledReader(quint16 port, int samples)
{
    const Account owner = signUp(port, QStringLiteral("pages@example.org"));
    JSONValue::Object task = *taskBody(owner.listId).objectValue();
    const QString taskId = text(JSONValue(task), "id");
    call(port, "POST", "/api/v1/tasks", JSONValue(std::move(task)), owner.token);
    const JSONValue page = call(port, "POST", "/api/v1/pages",
        JSONValue::object({{"id", newId()}, {"task_id", taskId}, {"list_id", owner.listId}, {"body", "AAEC"},
            {"plain_text", ""}, {"revision", 0}}),
        owner.token);
    const QString topic = QStringLiteral("page:") + text(*page.find(QStringLiteral("object")), "id");
    const int readers = 100;
    ClientThread::Shared shared(readers + 1);
    shared.clock.start();
    shared.event = QStringLiteral("\"changes\"");
    shared.deaf = 0;
    for (int i = 0; i <= readers; ++i) {
        shared.urls[static_cast<std::size_t>(i)] = socketUrl(port, owner.token);
        shared.topics[static_cast<std::size_t>(i)] = topic;
    }
    Clients clients(shared);
    const QString data(256 * 1024, QLatin1Char('A'));
    auto run = [&] {
        std::vector<double> latencies;
        for (int s = 0; s < samples; ++s) {
            clients.reset();
            const QString frame = QStringLiteral("[\"1\",\"c%1\",\"%2\",\"changes\",{\"data\":\"%3\"}]").arg(s).arg(topic, data);
            std::atomic<qint64> start{-1};
            clients.first().sendOnFirst(frame, start);
            latencies.push_back(clients.lastArrival(start));
        }
        return spread(latencies);
    };
    const Spread alone = run();
    BareClient stalled(port, owner.token);
    stalled.sendText("[\"1\",\"1\",\"" + topic.toUtf8() + "\",\"phx_join\",{}]");
    const bool joined = stalled.waitFor("phx_reply");
    stalled.stopReading();
    const Spread beside = run();
    const int code = joined ? stalled.readToClose() : 0;
    std::printf("stalled  100 readers of a page, 256 KiB a change: p50 %7.3f ms (p99 %7.3f) beside a stalled reader, "
                "%7.3f ms (p99 %7.3f) without  = %5.2fx; the stalled one closed with %d\n",
        beside.p50, beside.p99, alone.p50, alone.p99, beside.p50 / alone.p50, code);
    std::fflush(stdout);
}

// A row of the server's, to be written again under new ids: its columns
// and values as read, and an INSERT of them all.
class RowCopy {
public:
    RowCopy(sqlite3* db, const char* table, const char* where, const QByteArray& key)
    {
        sqlite3_stmt* read = nullptr;
        sqlite3_prepare_v2(db, QByteArray("SELECT * FROM ") .append(table).append(" WHERE ").append(where).constData(), -1, &read, nullptr);
        sqlite3_bind_text(read, 1, key.constData(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        QByteArrayList names;
        QByteArrayList marks;
        if (sqlite3_step(read) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(read); ++i) {
                names << sqlite3_column_name(read, i);
                marks << "?";
                values_.push_back(sqlite3_value_dup(sqlite3_column_value(read, i)));
            }
        }
        sqlite3_finalize(read);
        names_ = names;
        sqlite3_prepare_v2(db, "INSERT INTO " + QByteArray(table) + " (" + names.join(", ") + ") VALUES (" + marks.join(", ") + ")", -1,
            &insert_, nullptr);
    }
    ~RowCopy()
    {
        for (sqlite3_value* v : values_)
            sqlite3_value_free(v);
        sqlite3_finalize(insert_);
    }
    RowCopy(const RowCopy&) = delete;
    RowCopy& operator=(const RowCopy&) = delete;

    // Writes the row again, with the named columns set anew (a null
    // QByteArray: SQL NULL).
    void write(const std::vector<std::pair<QByteArray, QByteArray>>& set)
    {
        for (int i = 0; i < static_cast<int>(values_.size()); ++i) {
            const auto given = std::find_if(set.begin(), set.end(), [&](const auto& s) { return s.first == names_[i]; });
            if (given == set.end())
                sqlite3_bind_value(insert_, i + 1, values_[static_cast<std::size_t>(i)]);
            else if (given->second.isNull())
                sqlite3_bind_null(insert_, i + 1);
            else
                sqlite3_bind_text(insert_, i + 1, given->second.constData(), static_cast<int>(given->second.size()), SQLITE_TRANSIENT);
        }
        if (sqlite3_step(insert_) != SQLITE_DONE && error_.isEmpty())
            error_ = sqlite3_errmsg(sqlite3_db_handle(insert_));
        sqlite3_reset(insert_);
    }
    // Why a write failed, if one did: the figure is then not the rows'.
    const QByteArray& error() const { return error_; }

private:
    QByteArrayList names_;
    std::vector<sqlite3_value*> values_;
    sqlite3_stmt* insert_ = nullptr;
    QByteArray error_;
};

// Raw SQLite on a copy of the server's own database as it is after our
// writes (its tables, indexes and rows): each to-do one commit of the rows
// the server wrote for the last one, under new ids (the to-do, its id and
// its history entry), and the list, the list's memberships and their
// owners' roots one revision up (as the server stores them: the list's
// counts of their rises), by hand-written statements.
class RawSameRows {
public:
    RawSameRows(const QString& dir, const QString& listId)
    {
        const QByteArray copy = QStringLiteral("%1/raw-same.sqlite").arg(dir).toUtf8();
        sqlite3* server = nullptr;
        sqlite3_open_v2(QStringLiteral("%1/server.sqlite").arg(dir).toUtf8().constData(), &server, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_exec(server, "VACUUM INTO '" + copy + "'", nullptr, nullptr, nullptr);
        sqlite3_close(server);
        sqlite3_open(copy.constData(), &db_);
        sqlite3_exec(db_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
        const QByteArray list = listId.toUtf8();
        QByteArray last;
        {
            sqlite3_stmt* find = nullptr;
            sqlite3_prepare_v2(db_, "SELECT id FROM tasks WHERE list_id = ?1 ORDER BY rowid DESC LIMIT 1", -1, &find, nullptr);
            sqlite3_bind_text(find, 1, list.constData(), static_cast<int>(list.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(find) == SQLITE_ROW)
                last = reinterpret_cast<const char*>(sqlite3_column_text(find, 0));
            sqlite3_finalize(find);
        }
        task_ = std::make_unique<RowCopy>(db_, "tasks", "id = ?1", last);
        id_ = std::make_unique<RowCopy>(db_, "ids", "id = ?1", last);
        entry_ = std::make_unique<RowCopy>(db_, "history", "entity_id = ?1", last);
        const char* bumpSql[] = {"UPDATE lists SET revision = revision + 1 WHERE id = ?1",
            "UPDATE lists SET member_rises = member_rises + 1 WHERE id = ?1",
            "UPDATE lists SET root_rises = root_rises + 1 WHERE id = ?1"};
        for (int i = 0; i < 3; ++i) {
            sqlite3_prepare_v2(db_, bumpSql[i], -1, &bumps_[i], nullptr);
            sqlite3_bind_text(bumps_[i], 1, list.constData(), static_cast<int>(list.size()), SQLITE_TRANSIENT);
        }
    }
    ~RawSameRows()
    {
        for (const RowCopy* copied : {task_.get(), id_.get(), entry_.get()}) {
            if (!copied->error().isEmpty())
                std::printf("writes   the copy of a row failed: %s\n", copied->error().constData());
        }
        for (sqlite3_stmt* bump : bumps_)
            sqlite3_finalize(bump);
        task_.reset();
        id_.reset();
        entry_.reset();
        sqlite3_close(db_);
    }
    RawSameRows(const RawSameRows&) = delete;
    RawSameRows& operator=(const RawSameRows&) = delete;

    // Seconds that `rows` to-dos take, one commit each.
    double run(int rows)
    {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < rows; ++i) {
            const QByteArray taskId = newId().toUtf8();
            sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            task_->write({{"id", taskId}});
            id_->write({{"id", taskId}});
            entry_->write({{"seq", QByteArray()}, {"id", newId().toUtf8()}, {"entity_id", taskId}, {"task_id", taskId}});
            for (sqlite3_stmt* bump : bumps_) {
                sqlite3_step(bump);
                sqlite3_reset(bump);
            }
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        }
        return static_cast<double>(timer.nsecsElapsed()) / 1e9;
    }

private:
    sqlite3* db_ = nullptr;
    std::unique_ptr<RowCopy> task_;
    std::unique_ptr<RowCopy> id_;
    std::unique_ptr<RowCopy> entry_;
    sqlite3_stmt* bumps_[3] = {};
};

// One whole response read from `socket`, waiting on it (a client that
// spun instead would take a core from the server on a busy machine).
bool awaitResponse(QTcpSocket& socket)
{
    QByteArray got;
    for (;;) {
        const qsizetype end = got.indexOf("\r\n\r\n");
        if (end >= 0) {
            const qsizetype at = got.toLower().indexOf("content-length:");
            const qsizetype eol = got.indexOf("\r\n", at);
            const qint64 length = at >= 0 ? got.mid(at + 15, eol - at - 15).trimmed().toLongLong() : 0;
            if (got.size() >= end + 4 + length)
                return true;
        }
        if (!socket.waitForReadyRead(30000))
            return false;
        got += socket.readAll();
    }
}

// Short rounds of the server's writes and of each floor's take turns, and
// the ratio is the median of the rounds' ratios: a disk or a machine busy
// for a moment slows one round of each, not one side of the figure.
void writesPerSecond(quint16 port, const QString& dir, const std::vector<Account>& people)
{
    const int rounds = 16;
    const int writesEach = 25;
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    client.waitForConnected();
    auto serverWrites = [&](int writes) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < writes; ++i) {
            client.write(request("POST", "/api/v1/tasks", taskBody(people.front().listId), people.front().token));
            if (!awaitResponse(client))
                break;
        }
        return static_cast<double>(timer.nsecsElapsed()) / 1e9;
    };
    // The first writes leave the rows that the floor of the same rows copies.
    serverWrites(2 * writesEach);
    RawCommits raw(dir, static_cast<int>(people.size()));
    RawSameRows same(dir, people.front().listId);
    raw.run(writesEach);
    same.run(writesEach);
    double ours = 0;
    double narrow = 0;
    double copied = 0;
    std::vector<double> narrowRatios;
    std::vector<double> copiedRatios;
    for (int r = 0; r < rounds; ++r) {
        const double o = serverWrites(writesEach);
        const double n = raw.run(writesEach);
        const double c = same.run(writesEach);
        ours += o;
        narrow += n;
        copied += c;
        narrowRatios.push_back(n / o);
        copiedRatios.push_back(c / o);
    }
    const double writes = rounds * writesEach;
    std::printf("writes   list of %zu members: %7.0f to-dos/s  raw SQLite commits of narrow rows %7.0f/s  = %5.2fx; "
                "of the server's own rows and indexes %7.0f/s  = %5.2fx (median of %d rounds; p10 %.2fx)\n",
        people.size(), writes / ours, writes / narrow, percentile(narrowRatios, 0.5), writes / copied,
        percentile(copiedRatios, 0.5), rounds, percentile(copiedRatios, 0.1));
    std::fflush(stdout);
}

// Fifty clients post `body` (15 MiB) at once to the server program of pid
// `pid`; another user's small writes meanwhile.
void bodies(quint16 port, qint64 pid, qint64 budget, const char* kind, const QByteArray& body)
{
    const QString name = QString::fromLatin1(kind).replace(QLatin1Char(' '), QLatin1Char('-'));
    const Account poster = signUp(port, QStringLiteral("poster-%1@example.org").arg(name));
    const Account other = signUp(port, QStringLiteral("other-%1@example.org").arg(name));
    // The floor: the same small writes with nothing else to do.
    SmallWrites alone(port, other);
    alone.start();
    QThread::msleep(2000);
    const std::vector<double> aloneMs = alone.stop();
    const qint64 idle = residentBytes(pid);
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    std::vector<qint64> sent(50, 0);
    for (int i = 0; i < 50; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, port);
        clients.push_back(std::move(socket));
    }
    spinUntil([&] {
        return std::all_of(clients.begin(), clients.end(),
            [](const auto& s) { return s->state() == QAbstractSocket::ConnectedState; });
    });
    const QByteArray head = "POST /api/v1/tasks HTTP/1.1\r\nAuthorization: Bearer " + poster.token
        + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    for (auto& c : clients)
        c->write(head);
    qint64 peak = idle;
    SmallWrites small(port, other);
    small.start();
    QElapsedTimer all;
    all.start();
    spinUntil(
        [&] {
            peak = std::max(peak, residentBytes(pid));
            return pumpBodies(clients, sent, body);
        },
        120000);
    const double seconds = static_cast<double>(all.nsecsElapsed()) / 1e9;
    const std::vector<double> smallMs = small.stop();
    // Refused for the budget before being read, or read whole (and refused
    // for the title's length).
    const auto busy = std::count_if(clients.begin(), clients.end(),
        [](const auto& c) { return c->peek(13) == "HTTP/1.1 503 "; });
    auto atMost = [](const std::vector<double>& ms) { return ms.empty() ? -1.0 : *std::max_element(ms.begin(), ms.end()); };
    auto median = [](const std::vector<double>& ms) { return ms.empty() ? -1.0 : percentile(ms, 0.5); };
    std::printf("memory   50 clients posting 15 MiB bodies of %s: tf-server's peak +%.1f MiB resident (body budget %.0f MiB), all answered in "
                "%.1f s (%td refused as busy); another user's %zu small writes meanwhile answered in p50 %.1f ms, at most %.1f ms; "
                "without the bodies p50 %.1f ms, at most %.1f ms\n",
        kind, static_cast<double>(peak - idle) / MiB, static_cast<double>(budget) / MiB, seconds, busy, smallMs.size(), median(smallMs),
        atMost(smallMs), median(aloneMs), atMost(aloneMs));
    std::fflush(stdout);
}

// The memory figure is the server program's own, in a process of its own.
void programBodies(const QTemporaryDir& dir, qint64 budget)
{
    QProcess program;
    program.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/../server/tf-server"));
    program.setArguments({QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--data"),
        dir.filePath(QStringLiteral("program")), QStringLiteral("--dev"), QStringLiteral("--rate-limit"), QStringLiteral("0")});
    program.start();
    if (program.waitForStarted() && program.waitForReadyRead(30000)) {
        const QByteArray line = program.readLine();
        const quint16 programPort = static_cast<quint16>(line.mid(line.lastIndexOf(':') + 1).trimmed().toUInt());
        const qint64 size = 15 * MiB;
        bodies(programPort, program.processId(), budget, "one long text",
            "{\"title\":\"" + QByteArray(size - 12, 'x') + "\"}");
        bodies(programPort, program.processId(), budget, "empty values",
            "{\"title\":[" + QByteArray("{},").repeated((size - 14) / 3) + "{}]}");
        program.terminate();
        program.waitForFinished();
    } else {
        std::printf("memory   tf-server did not start beside the benchmark\n");
    }
}

} // namespace

int main(int argc, char** argv)
{
    // As tf-server does; the raw floors share the setting.
    tf::sql::takePagesOneAtATime();
    tf::freeSmallBlocksAtOnce();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir(qEnvironmentVariable("TF_BENCH_DIR", QDir::tempPath()) + QStringLiteral("/server-bench-XXXXXX"));
    std::printf("data in %s\n", qPrintable(dir.path()));
    ServerThread server(dir.path());
    server.start();
    const quint16 port = server.waitForPort();
    FloorServer floor;
    floor.start();
    const quint16 floorPort = floor.waitForPort();

    const QStringList asked = app.arguments().mid(1);
    auto wanted = [&asked](const char* figure) { return asked.isEmpty() || asked.contains(QLatin1String(figure)); };
    if (wanted("fan-out")) {
        fanOut(port, floor, floorPort, dir.path(), "one account", {signUp(port, QStringLiteral("one@example.org"))}, 1, 200);
        fanOut(port, floor, floorPort, dir.path(), "one account", {signUp(port, QStringLiteral("two@example.org"))}, 200, 200);
        fanOut(port, floor, floorPort, dir.path(), "one account", {signUp(port, QStringLiteral("three@example.org"))}, 2000, 40);
    }
    if (wanted("fan-out") || wanted("writes")) {
        const std::vector<Account> hundred = team(port, 99);
        if (wanted("fan-out"))
            fanOut(port, floor, floorPort, dir.path(), "100 users sharing a list", hundred, 20, 40);
        if (wanted("writes"))
            writesPerSecond(port, dir.path(), hundred);
    }
    if (wanted("stalled"))
        stalledReader(port, 100);
    if (wanted("bodies"))
        programBodies(dir, server.budgetBytes());

    floor.quit();
    floor.wait();
    server.quit();
    server.wait();
    return 0;
}
