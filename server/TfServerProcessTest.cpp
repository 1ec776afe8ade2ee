// The server as its own process, tried as an outside client would: memory
// while large bodies stream in, a kill in the middle of an upload or of
// long work, --help.

#include "core/model/values/UUIDv7.h"
#include "platform/sql/Database.h"
#include "testing/server/BackupClient.h"
#include "testing/server/RawHttp.h"
#include "testing/server/ResidentMemory.h"
#include "testing/server/SeedArchive.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf::server {
namespace {

using testing::RawHttp;
using testing::RawResponse;
using testing::spinUntil;

constexpr qint64 MiB = 1024 * 1024;

QString newId()
{
    return UUIDv7::generate(QDateTime::currentDateTimeUtc());
}

// Test uploads repeat 0, 1, …, 250: shifted or lost bytes show. One block
// holds a whole number of periods plus one more, so any stretch of the
// pattern is a slice of it.
constexpr qint64 period = 251;
// Comes to 1,048,427 bytes, just under 1 MiB. Because 251 is prime, a lost run of, say, 4096 bytes
// moves the values after it by 80 (4096 % 251) instead of landing on the same ones.
constexpr qint64 blockBytes = period * 4177;

const QByteArray& patternBlock()
{
    // Built once on first use and kept until the test program ends, so the views patternAt hands
    // out stay valid.
    static const QByteArray block = [] {
        QByteArray b(blockBytes + period, '\0');
        for (qint64 i = 0; i < b.size(); ++i)
            b[i] = static_cast<char>(i % period);
        return b;
    }();
    return block;
}

// `size` (at most blockBytes) pattern bytes from `offset` on.
QByteArrayView patternAt(qint64 offset, qint64 size)
{
    // Only the offset's place within a period counts: offset 1000 starts at value 247 and runs
    // 248, 249, 250, 0. The largest start, 250, plus a full block ends at 1,048,677, within the
    // 1,048,678 bytes held.
    return QByteArrayView(patternBlock()).sliced(offset % period, size);
}

// Runs the server program for as long as the object lives. The constructor blocks until the server
// has printed a line or exited, so a caller may connect at once; a port of 0 means that the start
// failed.
class ServerProcess {
public:
    explicit ServerProcess(const QString& dataDir)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Under the address sanitizer, freed blocks wait in a quarantine
        // that would count as the server's own memory.
        const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
        // Appended to the options already in the environment, so those the test run was given
        // still reach the server.
        env.insert(QStringLiteral("ASAN_OPTIONS"),
            asan + (asan.isEmpty() ? "" : ":") + QStringLiteral("quarantine_size_mb=1:detect_leaks=0"));
        process_.setProcessEnvironment(env);
        // What the server writes to standard error stays out of the bytes the port is read from.
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        // Port 0 lets the system pick a free one, so that runs side by side do not collide; the
        // real one has to be read from the output.
        process_.start(QStringLiteral(TF_SERVER_PROGRAM),
            {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--data"), dataDir,
                QStringLiteral("--dev"), QStringLiteral("--rate-limit"), QStringLiteral("0")});
        QByteArray out;
        // Output may come in pieces, so it is gathered until it holds a newline. A server that
        // exits early ends the wait without using up the 30 seconds.
        spinUntil([&] {
            out += process_.readAllStandardOutput();
            return out.contains('\n') || process_.state() == QProcess::NotRunning;
        }, 30000);
        port = static_cast<quint16>(out.mid(out.lastIndexOf(':') + 1).trimmed().toUInt());
    }

    ~ServerProcess()
    {
        // After killHard the process is already gone and nothing is left to do. Otherwise the
        // server is asked to end and has 10 seconds before it is killed; the last wait lets the
        // kill take effect, so the data folder is not removed under a live process.
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(10000))
                process_.kill();
            process_.waitForFinished(10000);
        }
    }

    // Ends the process without letting it run its own shutdown, unlike the destructor's terminate.
    // Returns once it is gone, so that the next server can open the same data folder alone.
    void killHard()
    {
        process_.kill();
        process_.waitForFinished(10000);
    }

    qint64 residentBytes() const { return testing::residentBytes(process_.processId()); }

    quint16 port = 0;

private:
    QProcess process_;
};

// Sends one request on a connection of its own and waits for the answer. The body goes out with
// every method, GET included. Without an answer the result is a default RawResponse, so a caller
// notices by its status or its missing fields.
RawResponse call(quint16 port, const QByteArray& method, const QByteArray& path, const JSONValue& body,
    const QByteArray& token = {})
{
    RawHttp client(port);
    const QByteArray json = body.serialize();
    QByteArray head = method + ' ' + path + " HTTP/1.1\r\nContent-Type: application/json\r\n";
    if (!token.isEmpty())
        head += "Authorization: Bearer " + token + "\r\n";
    client.send(head + "Content-Length: " + QByteArray::number(json.size()) + "\r\n\r\n" + json);
    return client.next().value_or(RawResponse{});
}

// A missing key and a value that is not a string both give an empty string, so callers test for
// emptiness where they need the field.
QString text(const JSONValue& v, const char* key)
{
    const JSONValue* m = v.find(QString::fromLatin1(key));
    return m ? m->stringValue().value_or(QString()) : QString();
}

// An account with one to-do to attach files to.
struct Owner {
    QByteArray token;
    QString taskId;

    // The order matters: the session gives the token both later calls carry, and the list must
    // exist before the task that names it. The email is fixed, so a second Owner on the same data
    // folder signs in with the same address and adds another list and task.
    explicit Owner(quint16 port)
    {
        const RawResponse session = call(port, "POST", "/api/dev/session",
            JSONValue::object({{QStringLiteral("email"), QStringLiteral("ann@example.org")}}));
        token = text(session.json, "token").toUtf8();
        const QString listId = newId();
        call(port, "POST", "/api/v1/lists",
            JSONValue::object({{"id", listId}, {"revision", 0}, {"title", "Scans"}, {"position", "a1"},
                {"is_inbox", false}, {"membership_id", newId()}, {"sidebar_position", "a5"}}),
            token);
        taskId = newId();
        call(port, "POST", "/api/v1/tasks",
            JSONValue::object({{"id", taskId}, {"revision", 0}, {"list_id", listId}, {"title", "Scan"},
                {"position", "a0"}, {"starred", false}, {"completed", false}, {"due_date", JSONValue()},
                {"recurrence_type", JSONValue()}, {"recurrence_interval", JSONValue()},
                {"assignee_id", JSONValue()}, {"kind", "todo"}, {"url", JSONValue()}}),
            token);
    }

    // Declares the file before its bytes are sent. The answer carries the upload_url to PUT them
    // to and, under "object", the file's record.
    JSONValue announce(quint16 port, const QString& fileId, qint64 size) const
    {
        return call(port, "POST", "/api/v1/files",
            JSONValue::object({{"id", fileId}, {"revision", 0}, {"task_id", taskId}, {"name", "scan.bin"},
                {"content_type", "application/octet-stream"}, {"byte_size", JSONValue(size)}, {"state", "pending"}}),
            token)
            .json;
    }
};

// Keeps the path alone, since the tests connect to the server's port themselves. Percent escapes
// stay encoded, as a request line needs them.
QByteArray pathOf(const QString& url)
{
    return QUrl(url).path(QUrl::FullyEncoded).toLatin1();
}

// Sends `size` pattern bytes from `from` on, little at a time, calling
// `sample` as they go; stops early when the server closes.
void sendPattern(QTcpSocket& socket, qint64 from, qint64 size, const std::function<void()>& sample)
{
    for (qint64 sent = 0; sent < size && socket.state() == QAbstractSocket::ConnectedState;) {
        // The last part is whatever remains: 512 MiB goes out as 512 full blocks and one of 76,288
        // bytes.
        const qint64 n = qMin<qint64>(blockBytes, size - sent);
        const QByteArrayView part = patternAt(from + sent, n);
        socket.write(part.data(), part.size());
        sent += n;
        // Waits for the queue to fall below 2 MiB before adding more, which keeps the client from
        // buffering the whole body. On return up to that much may still be unsent, so a caller
        // that needs it gone waits for bytesToWrite() to reach 0.
        spinUntil([&] { return socket.bytesToWrite() < 2 * MiB || socket.state() != QAbstractSocket::ConnectedState; });
        sample();
    }
}

// Reads a whole download, checking every byte against the pattern without
// keeping it.
bool downloadMatches(quint16 port, const QByteArray& path, qint64 size)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    socket.write("GET " + path + " HTTP/1.1\r\n\r\n");
    QByteArray head;
    qint64 offset = 0;
    bool same = true;
    spinUntil([&] {
        if (!head.endsWith("\r\n\r\n")) {
            // Read a byte at a time so that the head ends exactly at the blank line and no byte of
            // the body is swallowed with it.
            while (socket.bytesAvailable() && !head.endsWith("\r\n\r\n"))
                head += socket.read(1);
            return false;
        }
        // Capped at blockBytes because patternAt can give no longer stretch.
        const QByteArray part = socket.read(blockBytes);
        same = same && QByteArrayView(part) == patternAt(offset, part.size());
        offset += part.size();
        return offset >= size || socket.state() != QAbstractSocket::ConnectedState;
    }, 120000);
    // The offset check catches a body cut short, whose bytes would all match as far as they went.
    return head.startsWith("HTTP/1.1 200") && same && offset == size;
}

TEST(TfServerProcess, LargeBodiesStreamWithoutTheServerHoldingThem)
{
    QTemporaryDir dir;
    ServerProcess server(dir.path());
    ASSERT_NE(server.port, 0);
    const Owner ann(server.port);
    const qint64 size = 512 * MiB;
    const QString fileId = newId();
    const JSONValue announced = ann.announce(server.port, fileId, size);
    const QByteArray upload = pathOf(text(announced, "upload_url"));
    ASSERT_FALSE(upload.isEmpty());

    // Taken after the account and the announcement are made, so that only the upload's own growth
    // is measured.
    const qint64 idle = server.residentBytes();
    qint64 peak = idle;
    const auto sample = [&] { peak = qMax(peak, server.residentBytes()); };
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.port);
        ASSERT_TRUE(spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        socket.write("PUT " + upload + " HTTP/1.1\r\nContent-Type: application/octet-stream\r\nContent-Length: "
            + QByteArray::number(size) + "\r\n\r\n");
        sendPattern(socket, 0, size, sample);
        ASSERT_TRUE(spinUntil([&] { return socket.canReadLine(); }, 60000));
        EXPECT_TRUE(socket.readLine().startsWith("HTTP/1.1 200"));
    }
    // An eighth of the body: a server that kept the upload in memory would go far past it.
    EXPECT_LT(peak - idle, 64 * MiB) << "idle " << idle << " peak " << peak;

    {
        // Refused from its head; the rest is dropped as it comes.
        peak = server.residentBytes();
        const qint64 before = peak;
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.port);
        ASSERT_TRUE(spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        socket.write("POST /api/sign_in HTTP/1.1\r\nContent-Length: " + QByteArray::number(256 * MiB) + "\r\n\r\n");
        sendPattern(socket, 0, 256 * MiB, sample);
        // The server may answer and close while bytes are still being sent, so either event ends
        // the wait; a line that had already arrived can still be read.
        ASSERT_TRUE(spinUntil([&] { return socket.canReadLine() || socket.state() != QAbstractSocket::ConnectedState; }));
        EXPECT_TRUE(socket.readLine().startsWith("HTTP/1.1 413"));
        EXPECT_LT(peak - before, 64 * MiB) << "before " << before << " peak " << peak;
    }

    const JSONValue file = *announced.find(QStringLiteral("object"));
    JSONValue::Object ready = *file.objectValue();
    // The record goes back whole as the server gave it, with only its state changed.
    ready[QStringLiteral("state")] = QStringLiteral("ready");
    ASSERT_EQ(call(server.port, "PUT", "/api/v1/files/" + fileId.toLatin1(), JSONValue(ready), ann.token).status, 200);
    const RawResponse link = call(server.port, "GET", "/api/v1/files/" + fileId.toLatin1() + "/download", JSONValue(),
        ann.token);
    // Reading all 512 MiB back shows that the streamed bytes were stored complete and in order.
    EXPECT_TRUE(downloadMatches(server.port, pathOf(text(link.json, "url")), size));
}

TEST(TfServerProcess, KilledMidUploadLeavesNothingAndTheUploadCanBeRedone)
{
    QTemporaryDir dir;
    const qint64 size = 32 * MiB;
    const QString fileId = newId();
    QByteArray token;
    QString taskId;
    {
        ServerProcess server(dir.path());
        const Owner ann(server.port);
        // Copied out because the account must be used again after this block has ended both the
        // Owner and the server.
        token = ann.token;
        taskId = ann.taskId;
        const QByteArray upload = pathOf(text(ann.announce(server.port, fileId, size), "upload_url"));
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.port);
        ASSERT_TRUE(spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        socket.write("PUT " + upload + " HTTP/1.1\r\nContent-Length: " + QByteArray::number(size) + "\r\n\r\n");
        sendPattern(socket, 0, size / 2, [] {});
        // Half the body has then left the client's buffer while the server still expects the other
        // half, so the kill falls inside the upload.
        ASSERT_TRUE(spinUntil([&] { return socket.bytesToWrite() == 0; }));
        server.killHard();
    }
    const QDir blobs(dir.filePath(QStringLiteral("blobs")));
    ServerProcess again(dir.path());
    // Leftovers are removed while storage opens, before the server listens. Its port is known by
    // now, so the folder can be checked without waiting.
    EXPECT_TRUE(blobs.entryList(QDir::Files).isEmpty());
    Owner ann{again.port};
    // The new sign-in's token and task are replaced by those from before the kill, so the second
    // upload also shows that the session and the task outlived it.
    ann.token = token;
    ann.taskId = taskId;
    // Announces the same id a second time; the file must still be pending and open to a full
    // upload from byte 0.
    const JSONValue announced = ann.announce(again.port, fileId, size);
    EXPECT_EQ(text(*announced.find(QStringLiteral("object")), "state"), QStringLiteral("pending"));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, again.port);
    ASSERT_TRUE(spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    socket.write("PUT " + pathOf(text(announced, "upload_url")) + " HTTP/1.1\r\nContent-Length: "
        + QByteArray::number(size) + "\r\n\r\n");
    sendPattern(socket, 0, size, [] {});
    ASSERT_TRUE(spinUntil([&] { return socket.canReadLine(); }, 60000));
    EXPECT_TRUE(socket.readLine().startsWith("HTTP/1.1 200"));
    // The finished file is named by its id, and nothing of the first attempt lies beside it.
    EXPECT_EQ(blobs.entryList(QDir::Files), QStringList{fileId});
}

// Killed while a restore runs in parts, and again while the restored
// list's deletion does: started again, the server holds the account as
// before the restore, and as after the deletion.
TEST(TfServerProcess, KilledMidLongWorkLeavesTheAccountAsBeforeOrAsAfter)
{
    QTemporaryDir dir;
    const int tasks = 2000;
    // Reads the database file directly, on a fresh connection for each count, while the server may
    // be writing to it. It sees committed rows only, which is how a part of long work becomes
    // visible. The counts cover the whole database, which holds one account.
    auto rows = [&](const char* sql) {
        sql::Database db(dir.filePath(QStringLiteral("server.sqlite")));
        return db.read([&](sql::Handle& h) { return *h.scalar(QString::fromLatin1(sql))->integer(); });
    };
    // True only if partial work was seen and no byte of an answer had come before the kill. Work
    // that finishes too quickly, or never shows a part, gives false and fails the test, so it
    // cannot pass without a real interruption.
    auto killedMidway = [&](ServerProcess& server, const QByteArray& request, const std::function<bool()>& partly) {
        RawHttp http(server.port);
        http.send(request);
        const bool caught = spinUntil([&] { return partly() || !http.pending().isEmpty(); }, 60000);
        const bool unanswered = http.pending().isEmpty();
        server.killHard();
        return caught && unanswered;
    };
    QByteArray token;
    QByteArray archive;
    {
        ServerProcess server(dir.path());
        const RawResponse session = call(server.port, "POST", "/api/dev/session",
            JSONValue::object({{QStringLiteral("email"), QStringLiteral("ann@example.org")}}));
        token = text(session.json, "token").toUtf8();
        archive = testing::seedArchive(text(session.json, "user_id"), tasks);
        ASSERT_TRUE(killedMidway(server, testing::backupRequestHead("POST", token, archive.size()) + archive,
            [&] { return rows("SELECT count(*) FROM tasks") > 0; }));
    }
    QString listId;
    std::int64_t revision = 0;
    {
        ServerProcess server(dir.path());
        // The server settles unfinished work before it listens, so these counts already show the
        // outcome: the cut-short restore is undone entirely.
        EXPECT_EQ(rows("SELECT count(*) FROM tasks"), 0);
        EXPECT_EQ(rows("SELECT count(*) FROM lists WHERE title = 'Everything'"), 0);
        EXPECT_EQ(rows("SELECT count(*) FROM unfinished_work"), 0);
        RawHttp again(server.port);
        again.send(testing::backupRequestHead("POST", token, archive.size()) + archive);
        std::optional<RawResponse> restored;
        // One wait may end while the restore is still running, so it is repeated up to six times,
        // unless the connection closes.
        for (int tries = 0; tries < 6 && !restored && !again.closed; ++tries)
            restored = again.next();
        ASSERT_TRUE(restored);
        ASSERT_EQ(restored->status, 200);
        ASSERT_EQ(rows("SELECT count(*) FROM tasks"), tasks);
        const JSONValue listed = call(server.port, "GET", "/api/v1/lists", JSONValue(), token).json;
        for (const JSONValue& list : *listed.find(QStringLiteral("objects"))->arrayValue()) {
            if (text(list, "title") == QLatin1String("Everything")) {
                listId = text(list, "id");
                // The deletion has to name the list's present revision, which is read from the
                // listing.
                revision = static_cast<std::int64_t>(*list.find(QStringLiteral("revision"))->numberValue());
            }
        }
        ASSERT_FALSE(listId.isEmpty());
        const QByteArray body = JSONValue::object({{"revision", JSONValue(revision)}}).serialize();
        ASSERT_TRUE(killedMidway(server,
            "DELETE /api/v1/lists/" + listId.toLatin1() + " HTTP/1.1\r\nAuthorization: Bearer " + token
                + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body,
            [&] { return rows("SELECT count(*) FROM comments") < tasks; }));
    }
    ServerProcess server(dir.path());
    // Here the interrupted work is carried to its end instead of being undone: the rows are gone
    // and each of the 2000 tasks has left a tombstone.
    EXPECT_EQ(rows("SELECT count(*) FROM tasks"), 0);
    EXPECT_EQ(rows("SELECT count(*) FROM subtasks"), 0);
    EXPECT_EQ(rows("SELECT count(*) FROM lists WHERE title = 'Everything'"), 0);
    EXPECT_EQ(rows("SELECT count(*) FROM tombstones WHERE type = 'task'"), tasks);
    EXPECT_EQ(rows("SELECT count(*) FROM unfinished_work"), 0);
    EXPECT_EQ(call(server.port, "GET", "/api/v1/lists/" + listId.toLatin1() + "/children", JSONValue(), token).status, 404);
}

TEST(TfServerProcess, HelpPrintsEveryFlagAndExitsZero)
{
    QProcess process;
    process.start(QStringLiteral(TF_SERVER_PROGRAM), {QStringLiteral("--help")});
    ASSERT_TRUE(process.waitForFinished(30000));
    // Checked first because an exit code means nothing after a crash.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const QByteArray out = process.readAllStandardOutput();
    for (const char* flag : {"--listen", "--public-url", "--data", "--tls-cert", "--tls-key", "--dev", "--guest-domain",
             "--no-guests", "--push", "--tip-jar", "--support-email", "--rate-limit"})
        EXPECT_TRUE(out.contains(flag)) << flag;
}

} // namespace
} // namespace tf::server
