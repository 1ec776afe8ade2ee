// Another program adds to-dos to the store's file, one commit after another,
// while Today and Starred are read in parts on a very large account: the
// writer never waits for a read, and each read shows one committed state,
// with the writer's to-dos neither lost nor doubled.

#include "testing/store/LargeAccount.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace tf::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The other program: its own connection to the file, which adds starred
// to-dos due today to the inbox and commits each at once. Whenever it must
// wait for the file's write lock, its busy handler notes for how long.
class Writer {
public:
    explicit Writer(const QString& path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_handler(db_, &Writer::onBusy, this);
        sqlite3_prepare_v2(db_,
            "INSERT INTO tasks (id, revision, list_id, title, position, starred, due_date, completed) "
            "VALUES (?, 1, ?, 'Added elsewhere', ?, 1, ?, 0)",
            -1, &insert_, nullptr);
    }
    ~Writer()
    {
        stop();
        sqlite3_finalize(insert_);
        sqlite3_close(db_);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void start()
    {
        thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
    }
    void stop()
    {
        if (thread_.joinable()) {
            thread_.request_stop();
            thread_.join();
        }
    }
    int commits() const { return commits_.load(); }
    int failures() const { return failures_; }
    Clock::duration longestWait() const { return longestWait_; }

private:
    // Keeps trying for ten seconds, as a store's connection does.
    static int onBusy(void* context, int tries)
    {
        auto* self = static_cast<Writer*>(context);
        if (tries == 0)
            self->waitStart_ = Clock::now();
        std::this_thread::yield();
        return Clock::now() - *self->waitStart_ < std::chrono::seconds(10) ? 1 : 0;
    }

    bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    void run(const std::stop_token& stop)
    {
        for (int n = 0; !stop.stop_requested(); ++n) {
            waitStart_.reset();
            if (!exec("BEGIN IMMEDIATE")) {
                ++failures_;
                continue;
            }
            if (waitStart_)
                longestWait_ = std::max(longestWait_, Clock::now() - *waitStart_);
            const QByteArray id = QStringLiteral("t-elsewhere-%1").arg(n).toUtf8();
            const QByteArray list = LargeAccount::listID(0).toUtf8();
            const QByteArray day = LargeAccount::today.toUtf8();
            sqlite3_bind_text(insert_, 1, id.constData(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert_, 2, list.constData(), static_cast<int>(list.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert_, 3, id.constData(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert_, 4, day.constData(), static_cast<int>(day.size()), SQLITE_TRANSIENT);
            const bool inserted = sqlite3_step(insert_) == SQLITE_DONE;
            sqlite3_reset(insert_);
            if (!inserted || !exec("COMMIT")) {
                exec("ROLLBACK");
                ++failures_;
                continue;
            }
            ++commits_;
        }
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    std::jthread thread_;
    std::atomic<int> commits_{0};
    int failures_ = 0;
    std::optional<Clock::time_point> waitStart_;
    Clock::duration longestWait_{};
};

TEST(StoreSmartListsBesideAWriter, TheWriterNeverWaitsAndEachReadShowsOneCommittedState)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.sqlite"));
    Store store(path);
    LargeAccount::fill(store);
    struct Read {
        SmartList list;
        std::size_t before; // the list's to-dos before the writer starts
    };
    std::vector<Read> reads;
    for (SmartList list : {SmartList::Today, SmartList::Starred})
        reads.push_back({list, store.smartList(list, LargeAccount::today).size()});

    Writer writer(path);
    writer.start();
    Clock::duration shortestRead = Clock::duration::max();
    int commitsDuringReads = 0;
    int readsMade = 0;
    for (int round = 0; round < 4; ++round) {
        for (const Read& read : reads) {
            SCOPED_TRACE(::testing::Message() << Store::rawValue(read.list).toStdString() << ", round " << round);
            const int committedBefore = writer.commits();
            const Clock::time_point start = Clock::now();
            const std::vector<TaskRecord> tasks = store.smartList(read.list, LargeAccount::today);
            shortestRead = std::min(shortestRead, Clock::now() - start);
            const int committedAfter = writer.commits();
            commitsDuringReads += committedAfter - committedBefore;
            ++readsMade;
            // What was committed before the read began is there; a commit
            // that ended during it may be, and one that was under way when
            // it ended too.
            EXPECT_GE(tasks.size(), read.before + static_cast<std::size_t>(committedBefore));
            EXPECT_LE(tasks.size(), read.before + static_cast<std::size_t>(committedAfter) + 1);
            QSet<QString> ids;
            for (const TaskRecord& t : tasks)
                ids.insert(t.id);
            EXPECT_EQ(static_cast<std::size_t>(ids.size()), tasks.size());
        }
    }
    writer.stop();
    EXPECT_EQ(writer.failures(), 0);
    EXPECT_GE(commitsDuringReads, readsMade);
    // A read that held the write lock while it read would keep the writer
    // waiting for most of a read.
    EXPECT_LT(writer.longestWait(), shortestRead / 4);
}

} // namespace
} // namespace tf::testing
