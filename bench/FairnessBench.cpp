// Fair turns between users on the stand-in server (on its own thread, as
// it would be its own process, over real sockets on 127.0.0.1): another
// user's small writes, one after another from a thread of their own, while
// one user's long work runs, beside the same writes on the idle server in
// the same run. The figure is the slowest write of each (the target: 100
// ms), with the median beside it:
//   - during 50 bodies of 15 MiB at once (those the body budget refuses
//     refused as busy), the writes' bodies 100 KiB each, so that they
//     count in the body budget too;
//   - during the restore of a backup of one list of 10,000 to-dos, each
//     with a subtask and a comment;
//   - during the deletion of that list.
// Beside each: the log's checkpoint rounds meanwhile, and how many of them
// tried to hold the writer to make the log start over (each such round that
// gets the writer makes the writes wait for its copy and its syncs).
//   FairnessBench [to-dos, default 10000]
// TF_BENCH_DIR names the folder of the data (default: the temporary one).

#include "bench/ServerOnThread.h"
#include "platform/process/SmallBlocks.h"
#include "platform/sql/BackgroundCheckpointTesting.h"
#include "platform/sql/PageCaches.h"
#include "testing/server/BackupClient.h"
#include "testing/server/SeedArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using namespace tf::bench;
namespace st = tf::server::testing;

constexpr qint64 MiB = 1024 * 1024;
constexpr int paddedBytes = 100 * 1024;

struct Spread {
    double slowest = -1;
    double median = -1;
    std::size_t writes = 0;
    int rounds = 0;
    int heldRounds = 0;
};

Spread spread(std::vector<double> ms)
{
    Spread s;
    s.writes = ms.size();
    if (ms.empty())
        return s;
    std::sort(ms.begin(), ms.end());
    s.slowest = ms.back();
    s.median = ms[ms.size() / 2];
    return s;
}

// The writes of `who` while `work` runs (it returns once done).
Spread writesDuring(quint16 port, const Account& who, int padBytes, const std::function<void()>& work)
{
    using tf::sql::BackgroundCheckpointTesting;
    const int rounds = BackgroundCheckpointTesting::roundsStarted();
    const int held = BackgroundCheckpointTesting::writerHeld();
    SmallWrites writes(port, who, padBytes);
    writes.start();
    QThread::msleep(100);
    work();
    Spread s = spread(writes.stop());
    s.rounds = BackgroundCheckpointTesting::roundsStarted() - rounds;
    s.heldRounds = BackgroundCheckpointTesting::writerHeld() - held;
    return s;
}

void idleFor(int ms)
{
    QThread::msleep(static_cast<unsigned long>(ms));
}

void print(const char* during, const Spread& busy, const Spread& idle, const char* extra = "")
{
    std::printf("fairness  during %-44s another user's slowest small write %8.1f ms (p50 %6.1f, %4zu writes)  "
                "idle %6.1f ms (p50 %6.1f)  checkpoints %4d (%3d tried a start over)  %s\n",
        during, busy.slowest, busy.median, busy.writes, idle.slowest, idle.median, busy.rounds, busy.heldRounds, extra);
    std::fflush(stdout);
}

// Fifty clients post a 15 MiB body each at once and read their answers.
void fiftyBodies(quint16 port, const Account& poster)
{
    const QByteArray body = "{\"title\":\"" + QByteArray(15 * MiB - 12, 'x') + "\"}";
    const QByteArray head = "POST /api/v1/tasks HTTP/1.1\r\nAuthorization: Bearer " + poster.token
        + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    std::vector<qint64> sent(50, 0);
    for (int i = 0; i < 50; ++i) {
        clients.push_back(std::make_unique<QTcpSocket>());
        clients.back()->connectToHost(QHostAddress::LocalHost, port);
    }
    st::spinUntil([&] {
        return std::all_of(clients.begin(), clients.end(), [](const auto& c) { return c->state() == QAbstractSocket::ConnectedState; });
    });
    for (auto& c : clients)
        c->write(head);
    st::spinUntil([&] { return pumpBodies(clients, sent, body); }, 300000);
}

// One request, read to its answer however long it takes; its status.
int longRequest(quint16 port, const QByteArray& bytes)
{
    RawHttp client(port);
    client.send(bytes);
    const auto answer = client.nextAsleep();
    return answer ? answer->status : 0;
}

} // namespace

int main(int argc, char** argv)
{
    // As tf-server does.
    tf::sql::takePagesOneAtATime();
    tf::freeSmallBlocksAtOnce();
    QCoreApplication app(argc, argv);
    const int tasks = argc > 1 ? std::atoi(argv[1]) : 10000;
    QTemporaryDir dir(qEnvironmentVariable("TF_BENCH_DIR", QDir::tempPath()) + QStringLiteral("/fairness-bench-XXXXXX"));
    ServerThread server(dir.path());
    server.start();
    const quint16 port = server.waitForPort();
    const Account ann = signUp(port, QStringLiteral("ann@example.org"));
    const Account bo = signUp(port, QStringLiteral("bo@example.org"));

    const Spread idlePadded = writesDuring(port, bo, paddedBytes, [] { idleFor(2000); });
    const Spread bodies = writesDuring(port, bo, paddedBytes, [&] { fiftyBodies(port, ann); });
    print("50 bodies of 15 MiB (writes of 100 KiB)", bodies, idlePadded);

    const Spread idle = writesDuring(port, bo, 0, [] { idleFor(2000); });
    const QByteArray archive = st::seedArchive(ann.userId, tasks);
    int restored = 0;
    QElapsedTimer took;
    const Spread restoring = writesDuring(port, bo, 0, [&] {
        took.start();
        restored = longRequest(port, st::backupRequestHead("POST", ann.token, archive.size()) + archive);
    });
    print(qPrintable(QStringLiteral("the restore of %1 to-dos").arg(tasks)), restoring, idle,
        qPrintable(restored == 200 ? QStringLiteral("(the restore took %1 s)").arg(took.elapsed() / 1000.0)
                                   : QStringLiteral("(the restore failed: %1)").arg(restored)));

    const JSONValue lists = call(port, "GET", "/api/v1/list_memberships", JSONValue(), ann.token);
    QString listId;
    for (const JSONValue& m : *lists.find(QStringLiteral("objects"))->arrayValue()) {
        if (text(m, "list_id") != ann.listId)
            listId = text(m, "list_id");
    }
    const JSONValue listed = call(port, "GET", "/api/v1/lists?ids=" + listId.toLatin1(), JSONValue(), ann.token);
    const JSONValue& list = listed.find(QStringLiteral("objects"))->arrayValue()->front();
    const QByteArray deleteBody = JSONValue::object({{"revision", *list.find(QStringLiteral("revision"))}}).serialize();
    int deleted = 0;
    const Spread deleting = writesDuring(port, bo, 0, [&] {
        took.start();
        deleted = longRequest(port, "DELETE /api/v1/lists/" + listId.toLatin1() + " HTTP/1.1\r\nAuthorization: Bearer "
                + ann.token + "\r\nContent-Type: application/json\r\nContent-Length: "
                + QByteArray::number(deleteBody.size()) + "\r\n\r\n" + deleteBody);
    });
    print("the deletion of that list", deleting, idle,
        qPrintable(deleted == 200 ? QStringLiteral("(the deletion took %1 s)").arg(took.elapsed() / 1000.0)
                                  : QStringLiteral("(the deletion failed: %1)").arg(deleted)));

    server.quit();
    server.wait();
    return 0;
}
