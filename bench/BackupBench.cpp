// The account backup against the stand-in server in this process, over
// real loopback HTTP: an account of 10,000 to-dos, each with a subtask and
// a comment, is downloaded as a backup archive and restored from it, each
// beside the same account's JSON export (GET /api/v1/export), the anchor.
// Prints the fastest of a few runs of each and their ratios to the export,
// and the longest a small request of another connection waits while a
// backup is built and while a restore runs.
//   BackupBench [to-dos, default 10000] [runs, default 3]

#include "testing/server/BackupClient.h"
#include "testing/server/SeedArchive.h"
#include "testing/server/SyncTestClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using tf::JSONValue;
namespace st = tf::server::testing;

// POST /api/backup, waited for as long as a large restore takes.
st::HttpResult restore(QNetworkAccessManager& nam, st::Harness& h, const QByteArray& token, const QByteArray& archive)
{
    QNetworkRequest r(QUrl(h.base() + QStringLiteral("/api/backup")));
    r.setRawHeader("Authorization", "Bearer " + token);
    r.setHeader(QNetworkRequest::ContentTypeHeader, "application/zip");
    QNetworkReply* reply = nam.post(r, archive);
    st::spinUntil([reply] { return reply->isFinished(); }, 300000);
    st::HttpResult out;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.raw = reply->readAll();
    reply->deleteLater();
    return out;
}

// The fastest of `runs` runs, in milliseconds.
double fastest(int runs, const std::function<void()>& run)
{
    double best = 1e18;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

// The longest a small request of another user (GET /root, one after
// another) waits while the request that `start` sets going runs.
double waitBeside(st::Harness& h, const QByteArray& token, const std::function<QNetworkReply*()>& start)
{
    QNetworkReply* longOne = start();
    double longest = 0;
    while (!longOne->isFinished()) {
        QElapsedTimer t;
        t.start();
        h.request(QStringLiteral("GET"), QStringLiteral("/api/v1/root"), {}, token);
        longest = std::max(longest, t.nsecsElapsed() / 1e6);
    }
    longOne->deleteLater();
    return longest;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int tasks = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    st::Harness h([](tf::server::ServerOptions& o) { o.rateLimit = 0; });
    st::SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    st::SyncTestClient bo(h, QStringLiteral("bo@example.org"));
    QNetworkAccessManager nam;
    const st::HttpResult seeded = restore(nam, h, ann.token, st::seedArchive(ann.userId, tasks));
    if (seeded.status != 200) {
        std::printf("seeding failed: %d %s\n", seeded.status, seeded.raw.constData());
        return 1;
    }

    qint64 exportBytes = 0, archiveBytes = 0;
    const double exportMs = fastest(runs, [&] { exportBytes = ann.get(QStringLiteral("/export")).raw.size(); });
    QByteArray archive;
    const double backupMs = fastest(runs, [&] { archive = st::downloadBackup(h, ann.token).archive; });
    archiveBytes = archive.size();
    int restoreStatus = 0;
    const double restoreMs = fastest(runs, [&] { restoreStatus = restore(nam, h, ann.token, archive).status; });

    auto request = [&](const char* method, const QByteArray& body) {
        QNetworkRequest r(QUrl(h.base() + QStringLiteral("/api/backup")));
        r.setRawHeader("Authorization", "Bearer " + ann.token);
        r.setHeader(QNetworkRequest::ContentTypeHeader, "application/zip");
        return nam.sendCustomRequest(r, method, body);
    };
    const double besideBackup = waitBeside(h, bo.token, [&] { return request("GET", {}); });
    const double besideRestore = waitBeside(h, bo.token, [&] { return request("POST", archive); });

    std::printf("account: %d to-dos, each with a subtask and a comment\n", tasks);
    std::printf("export (anchor)  %9.1f ms  %10lld bytes of JSON\n", exportMs, static_cast<long long>(exportBytes));
    std::printf("backup           %9.1f ms  %10lld bytes of archive   ratio to export %.2f\n", backupMs,
        static_cast<long long>(archiveBytes), backupMs / exportMs);
    std::printf("restore          %9.1f ms  status %d                   ratio to export %.2f\n", restoreMs, restoreStatus,
        restoreMs / exportMs);
    std::printf("longest GET /root of another user during a backup: %.1f ms; during a restore: %.1f ms\n",
        besideBackup, besideRestore);
    return 0;
}
