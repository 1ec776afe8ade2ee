// A large attachment through the engine against the stand-in server in
// this process, over real loopback HTTP: the announce, the streamed upload
// and the confirm, then the streamed download into a file. Prints the time
// of each direction and the growth of the process's peak resident memory,
// which must stay far below the file's size.
//   FileTransferBench [size in MiB, default 256]
// In a sanitizer build, run it with ASAN_OPTIONS=quarantine_size_mb=0: the
// quarantine of freed memory would otherwise count as resident growth.

#include "core/model/values/UUIDv7.h"
#include "core/net/HTTPTransport.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "platform/async/Blocking.h"
#include "platform/clock/Clock.h"
#include "platform/process/SmallBlocks.h"
#include "testing/server/ResidentMemory.h"
#include "testing/server/ServerHarness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

using tf::JSONValue;
namespace st = tf::server::testing;

constexpr qint64 MiB = 1024 * 1024;

QString newId()
{
    return tf::UUIDv7::generate(QDateTime::currentDateTimeUtc());
}

// The peak resident memory, reset so that each phase measures its own.
qint64 peakBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // A matching line such as "VmHWM:    20480 kB" loses its six-character label and its padding,
    // and the first word left, 20480, times 1024 gives 20971520 bytes. The file is read whole
    // because /proc files report a size of zero, which makes end-of-file checks on them
    // unreliable.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLongLong() * 1024;
    // Zero stands for an unreadable status or one without the line; report() would then print a
    // negative growth.
    return 0;
}

// Writing 5 to clear_refs makes the kernel lower VmHWM to the present resident size. The byte
// waits in QFile's buffer until the destructor closes the file, so the reset has happened once
// this returns. If the file can't be opened, the old peak silently stays.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// With 256 MiB in 2000 ms the rate is 128.0 MiB/s, and a growth of 8 MiB prints as 3.1%. A phase
// under one millisecond prints a rate of 0 instead of dividing by zero.
void report(const char* phase, qint64 size, qint64 elapsedMs, qint64 before, qint64 peak)
{
    const double seconds = static_cast<double>(elapsedMs) / 1000.0;
    std::printf("%-9s %6lld MiB in %7.2f s (%7.1f MiB/s); peak resident growth %7.1f MiB (%.1f%% of the file)\n",
                phase, static_cast<long long>(size / MiB), seconds,
                seconds > 0 ? static_cast<double>(size) / MiB / seconds : 0.0,
                static_cast<double>(peak - before) / MiB, 100.0 * static_cast<double>(peak - before) / size);
}

bool created(st::Harness& harness, const QByteArray& token, const QString& path, const JSONValue& body)
{
    const st::HttpResult result = harness.request(QStringLiteral("POST"), QStringLiteral("/api/v1") + path,
                                                  body.serialize(), token);
    if (result.status != 200)
        std::fprintf(stderr, "POST %s: HTTP %d\n", qPrintable(path), result.status);
    return result.status == 200;
}

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    QCoreApplication app(argc, argv);
    // The argument counts MiB: "64" becomes 67108864 bytes.
    const qint64 size = (argc > 1 ? std::atoll(argv[1]) : 256) * MiB;

    st::Harness harness([](tf::server::ServerOptions& options) { options.rateLimit = 0; });
    const JSONValue signedIn = harness.signInByMail(QStringLiteral("bench@example.org"));
    const QByteArray token = signedIn.find(QStringLiteral("token"))->stringValue().value_or(QString()).toUtf8();
    const QString userID = signedIn.find(QStringLiteral("user_id"))->stringValue().value_or(QString());
    const QString list = newId(), task = newId();
    // The list goes first because the task's body names it; if the list is refused, the task is
    // not sent.
    if (!created(harness, token, QStringLiteral("/lists"),
                 JSONValue::object({{"id", list}, {"revision", 0}, {"title", "Bench"}, {"position", "a1"},
                                    {"is_inbox", false}, {"membership_id", newId()}, {"sidebar_position", "a5"}}))
        || !created(harness, token, QStringLiteral("/tasks"),
                    JSONValue::object({{"id", task}, {"revision", 0}, {"list_id", list}, {"title", "Big file"},
                                       {"position", "a0"}, {"starred", false}, {"completed", false},
                                       {"kind", "todo"}})))
        return 1;

    auto store = std::make_shared<tf::Store>(std::nullopt);
    auto transport = std::make_shared<tf::HTTPTransport>(QUrl(harness.base()), QString::fromUtf8(token));
    auto engine = tf::SyncEngine::create(store, transport, userID, tf::Clock::system());
    // The task was made by a direct request, past the engine, so its row is fetched and saved here
    // before attachFile() names it.
    const auto tasks = tf::blockOn(engine->fetchRecords<tf::TaskRecord>(QStringLiteral("/tasks"), {task}));
    store->write([&](tf::sql::Handle& h) {
        for (const tf::TaskRecord& t : tasks)
            tf::Store::saveIfNewer(t, h);
    });

    QTemporaryDir dir;
    QFile source(dir.filePath(QStringLiteral("large.bin")));
    // Growing the empty file by resize gives it zeros for content without holding a buffer of that
    // size in this process.
    if (!source.open(QIODevice::WriteOnly) || !source.resize(size))
        return 1;
    source.close();

    // The peak is reset before the baseline is read, and the timer starts last, so neither step
    // counts as upload time. The server shares this process, so the growth covers both ends of the
    // transfer.
    resetPeak();
    qint64 before = st::residentBytes();
    QElapsedTimer timer;
    timer.start();
    const tf::FileRecord file =
        engine->details().attachFile(task, source.fileName(), QStringLiteral("application/octet-stream"), newId());
    tf::blockOn(engine->pushPending());
    report("upload", size, timer.elapsed(), before, peakBytes());
    // The row is read again because `file` is a copy from before the push and can't show the state
    // the push left.
    const std::optional<tf::FileRecord> uploaded = store->fetch<tf::FileRecord>(file.id);
    if (!uploaded || uploaded->state != tf::FileRecord::ready) {
        std::fprintf(stderr, "the file did not reach the server\n");
        return 1;
    }

    // Without a second reset the upload's peak would count against the download, and the new
    // baseline takes in whatever memory the upload left behind.
    resetPeak();
    before = st::residentBytes();
    timer.restart();
    // A folder of its own keeps the download from landing on the source, which has the same file
    // name.
    const QString destination = dir.filePath(QStringLiteral("back/large.bin"));
    tf::blockOn(engine->downloadFile(*uploaded, destination));
    report("download", size, timer.elapsed(), before, peakBytes());
    if (QFileInfo(destination).size() != size) {
        std::fprintf(stderr, "the download has the wrong size\n");
        return 1;
    }
    return 0;
}
