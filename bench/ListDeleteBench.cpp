// Deleting a large list on the stand-in server in this process, over real
// loopback HTTP: a list of N to-dos, each with a subtask and a comment, is
// made by restoring a backup, then deleted (DELETE /api/v1/lists/{id}).
// Beside it, in the same run and on the same database file, the anchors:
// raw SQLite deleting the same rows in one transaction on a connection of
// its own (rolled back, so the server still finds them), and the export of
// the same account. Before it, a few of the list's to-dos are deleted one
// at a time, each on its own.
// Prints the fastest of a few runs of each and the ratios, and the longest
// another user's small request waits while a list is deleted.
//   ListDeleteBench [sizes, default 4000,10000] [runs, default 3]

#include "testing/server/BackupClient.h"
#include "testing/server/SeedArchive.h"
#include "testing/server/SyncTestClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using tf::JSONValue;
namespace st = tf::server::testing;

double msSince(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// POST /api/backup, waited for as long as a large restore takes.
int restore(st::Harness& h, const QByteArray& token, const QByteArray& archive)
{
    QNetworkAccessManager nam;
    QNetworkRequest r(QUrl(h.base() + QStringLiteral("/api/backup")));
    r.setRawHeader("Authorization", "Bearer " + token);
    r.setHeader(QNetworkRequest::ContentTypeHeader, "application/zip");
    QNetworkReply* reply = nam.post(r, archive);
    st::spinUntil([reply] { return reply->isFinished(); }, 600000);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    delete reply;
    return status;
}

QNetworkReply* startDelete(QNetworkAccessManager& nam, st::Harness& h, const QByteArray& token, const QString& id,
    std::int64_t revision)
{
    QNetworkRequest r(QUrl(h.base() + QStringLiteral("/api/v1/lists/") + id));
    r.setRawHeader("Authorization", "Bearer " + token);
    r.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    return nam.sendCustomRequest(r, "DELETE", JSONValue::object({{"revision", JSONValue(revision)}}).serialize());
}

// DELETE of one list, waited for as long as it takes.
st::HttpResult deleteList(st::Harness& h, const QByteArray& token, const QString& id, std::int64_t revision)
{
    QNetworkAccessManager nam;
    QNetworkReply* reply = startDelete(nam, h, token, id, revision);
    st::spinUntil([reply] { return reply->isFinished(); }, 600000);
    st::HttpResult out;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.raw = reply->readAll();
    delete reply;
    return out;
}

struct Row {
    QString id;
    std::int64_t revision = 0;
};

std::optional<Row> listTitled(st::SyncTestClient& c, const QString& title)
{
    for (const JSONValue& list : st::items(c.get(QStringLiteral("/lists")).body, "objects")) {
        if (st::textAt(list, "title") == title)
            return Row{st::textAt(list, "id"), st::revisionOf(list)};
    }
    return std::nullopt;
}

// The rows the server deletes with the list, deleted by plain statements
// on the list's indexes, then rolled back.
double rawDelete(const QString& databasePath, const QString& listId)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(databasePath.toUtf8().constData(), &db) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(databasePath));
    sqlite3_busy_timeout(db, 10000);
    const QByteArray id = listId.toUtf8();
    const char* statements[] = {
        "DELETE FROM subtasks WHERE list_id = ?1",
        "DELETE FROM comments WHERE list_id = ?1",
        "DELETE FROM tasks WHERE list_id = ?1",
        "DELETE FROM list_memberships WHERE list_id = ?1",
        "DELETE FROM lists WHERE id = ?1",
    };
    QElapsedTimer t;
    t.start();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const char* sql : statements) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, id.constData(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            qFatal("raw delete failed: %s", sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
    }
    const double ms = msSince(t);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ms;
}

// Each of a few to-dos of the list (with its subtask and comment) deleted
// on its own: the mean per to-do, in milliseconds.
double deleteSome(st::SyncTestClient& owner, const QString& listId)
{
    constexpr int some = 20;
    const JSONValue::Array tasks =
        st::items(owner.get(QStringLiteral("/tasks/revisions"), QUrlQuery{{QStringLiteral("list_id"), listId}}).body, "revisions");
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < some; ++i) {
        const JSONValue& task = tasks.at(static_cast<std::size_t>(i) * tasks.size() / some);
        const st::HttpResult gone = owner.del(QStringLiteral("/tasks/") + st::textAt(task, "id"), st::revisionOf(task));
        if (gone.status != 200)
            qFatal("to-do delete failed: %d %s", gone.status, gone.raw.constData());
    }
    return msSince(t) / some;
}

struct Figures {
    double raw = 1e18;
    double exported = 1e18;
    double deleted = 1e18;
    // A to-do of the list, with its subtask and comment, deleted on its own.
    double oneDeleted = 1e18;
    // The longest another user's GET /root, sent one after another, waited
    // while a list of the same size was deleted.
    double waitedBeside = 0;
};

void seed(st::Harness& h, st::SyncTestClient& owner, int tasks, const QString& title)
{
    if (restore(h, owner.token, st::seedArchive(owner.userId, tasks, title)) != 200)
        qFatal("seeding %d to-dos failed", tasks);
}

double waitBeside(st::Harness& h, st::SyncTestClient& owner, st::SyncTestClient& other, int tasks)
{
    const QString title = QStringLiteral("Delete %1 beside").arg(tasks);
    seed(h, owner, tasks, title);
    const auto list = listTitled(owner, title);
    if (!list)
        qFatal("the restored list is missing");
    QNetworkAccessManager nam;
    QNetworkReply* deleting = startDelete(nam, h, owner.token, list->id, list->revision);
    double longest = 0;
    while (!deleting->isFinished()) {
        QElapsedTimer t;
        t.start();
        other.get(QStringLiteral("/root"));
        longest = std::max(longest, msSince(t));
    }
    delete deleting;
    return longest;
}

Figures measure(st::Harness& h, st::SyncTestClient& ann, st::SyncTestClient& bo, int tasks, int runs)
{
    Figures best;
    const QString databasePath = QDir(h.dataDir()).filePath(QStringLiteral("server.sqlite"));
    for (int run = 0; run < runs; ++run) {
        const QString title = QStringLiteral("Delete %1 #%2").arg(tasks).arg(run);
        seed(h, ann, tasks, title);
        const auto list = listTitled(ann, title);
        if (!list)
            qFatal("the restored list is missing");
        best.oneDeleted = std::min(best.oneDeleted, deleteSome(ann, list->id));
        best.raw = std::min(best.raw, rawDelete(databasePath, list->id));
        QElapsedTimer t;
        t.start();
        if (ann.get(QStringLiteral("/export")).status != 200)
            qFatal("export failed");
        best.exported = std::min(best.exported, msSince(t));
        t.start();
        const st::HttpResult deleted = deleteList(h, ann.token, list->id, listTitled(ann, title)->revision);
        const double ms = msSince(t);
        if (deleted.status != 200)
            qFatal("delete failed: %d %s", deleted.status, deleted.raw.constData());
        best.deleted = std::min(best.deleted, ms);
        if (listTitled(ann, title))
            qFatal("the deleted list is still there");
    }
    best.waitedBeside = waitBeside(h, ann, bo, tasks);
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes{4000, 10000};
    if (argc > 1) {
        sizes.clear();
        for (const QString& part : QString::fromLatin1(argv[1]).split(QLatin1Char(',')))
            sizes << part.toInt();
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    st::Harness h([](tf::server::ServerOptions& o) { o.rateLimit = 0; });
    st::SyncTestClient ann(h, QStringLiteral("ann@example.org"));
    st::SyncTestClient bo(h, QStringLiteral("bo@example.org"));
    std::printf("Deleting a list of N to-dos, each with a subtask and a comment (fastest of %d):\n", runs);
    std::printf("  %6s %14s %14s %14s %10s %10s %16s %14s\n", "N", "raw SQLite", "export", "delete", "/raw", "/export",
        "other's wait", "one to-do");
    for (int tasks : sizes) {
        const Figures f = measure(h, ann, bo, tasks, runs);
        std::printf("  %6d %11.1f ms %11.1f ms %11.1f ms %9.1fx %9.2fx %13.1f ms %11.2f ms\n", tasks, f.raw, f.exported,
            f.deleted, f.deleted / f.raw, f.deleted / f.exported, f.waitedBeside, f.oneDeleted);
    }
    return 0;
}
