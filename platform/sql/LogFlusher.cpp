/*
 * Syncs a database's write-ahead log on a thread of its own. Callers raise askedFor_ and wake the
 * thread, which syncs once for all asks so far, moves doneFor_ up to them and wakes those waiting.
 * The counts, the flags and the handler are shared under lock_, while the connection belongs to
 * the thread until it is joined.
 */
#include "platform/sql/LogFlusher.h"

#include <sqlite3.h>

#include <QFile>

#include <cerrno>

namespace tf::sql {

namespace {

// The file layer tells a failed sync as an I/O error; what the system said
// is kept on the file.
int causeOf(int code, sqlite3_file* log)
{
    // The low byte of an extended code is its primary code: SQLITE_IOERR_FSYNC is 1034, and 1034 &
    // 0xff is 10, SQLITE_IOERR.
    if ((code & 0xff) != SQLITE_IOERR)
        return code;
    int systemError = 0;
    if (log->pMethods->xFileControl(log, SQLITE_FCNTL_LAST_ERRNO, &systemError) != SQLITE_OK)
        return code;
    if (systemError == ENOSPC || systemError == EDQUOT)
        return SQLITE_FULL;
    if (systemError == EROFS)
        return SQLITE_READONLY;
    return code;
}

} // namespace

// The thread starts inside the constructor and uses the other members at once, so thread_ has to
// stay the last one declared.
LogFlusher::LogFlusher(QString path) : path_(std::move(path)), thread_([this] { run(); }) {}

LogFlusher::~LogFlusher()
{
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    asked_.notify_one();
    thread_.join();
    // Only after the join, as the last sync may still use the connection.
    sqlite3_close_v2(db_);
}

void LogFlusher::setFailureHandler(FailureHandler handler)
{
    std::lock_guard guard(lock_);
    onFailure_ = std::move(handler);
}

void LogFlusher::flushSoon()
{
    {
        std::lock_guard guard(lock_);
        ++askedFor_;
    }
    asked_.notify_one();
}

void LogFlusher::waitForFlush()
{
    std::unique_lock guard(lock_);
    const std::uint64_t target = askedFor_;
    done_.wait(guard, [&] { return doneFor_ >= target; });
}

void LogFlusher::run()
{
    std::unique_lock guard(lock_);
    for (;;) {
        asked_.wait(guard, [&] { return stopping_ || doneFor_ < askedFor_; });
        // Stopping alone does not end the loop: asks still open get their sync first.
        if (doneFor_ == askedFor_)
            return;
        // Commits asked for while the sync runs wait for the next one: the
        // one running may have begun before they reached the log.
        const std::uint64_t target = askedFor_;
        // Unlocked during the sync, so that flushSoon() does not wait for the disk. If the target
        // is 5 and a sixth ask comes meanwhile, doneFor_ becomes 5 and the loop syncs again.
        guard.unlock();
        const bool synced = syncLog();
        guard.lock();
        // Set only after syncLog() returns, so that failed() still sees how the sync before went.
        // doneFor_ moves on after a failure too, or waitForFlush() would block for good.
        failing_ = !synced;
        doneFor_ = target;
        done_.notify_all();
    }
}

bool LogFlusher::syncLog()
{
    try {
        openConnection();
        sqlite3_file* log = nullptr;
        const int found = sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log);
        if (found != SQLITE_OK || !log || !log->pMethods)
            throw SqlError(found == SQLITE_OK ? SQLITE_IOERR : found, QStringLiteral("the log is not open"),
                QStringLiteral("syncing the log of %1").arg(path_));
        const int rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
        if (rc != SQLITE_OK)
            throw SqlError(causeOf(rc, log), QString::fromUtf8(sqlite3_errstr(rc)),
                QStringLiteral("syncing the log of %1").arg(path_));
        return true;
    } catch (const SqlError& e) {
        failed(e);
        return false;
    }
}

void LogFlusher::openConnection()
{
    if (db_)
        return;
    const QByteArray name = QFile::encodeName(path_);
    const int rc = sqlite3_open_v2(name.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // A connection opens the file's log at its first read, and keeps it open
    // while it lives: the log is never removed under it.
    const int read = rc == SQLITE_OK ? sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) : rc;
    // SQLite usually leaves a handle even when opening fails. Its message is read before it is
    // closed, and db_ goes back to null so that the next sync tries to open again.
    if (read != SQLITE_OK) {
        const SqlError error(read, QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(read)),
            QStringLiteral("opening %1 to sync its log").arg(path_));
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw error;
    }
}

void LogFlusher::failed(const SqlError& error)
{
    FailureHandler handler;
    {
        std::lock_guard guard(lock_);
        if (failing_)
            return;
        // The handler is copied and called without the lock, so it may itself call flushSoon() or
        // setFailureHandler(). It must not call waitForFlush(), as the sync it hears of counts as
        // done only after it returns.
        handler = onFailure_;
    }
    if (!handler) {
        qWarning("tf.sql: %s", error.what());
        return;
    }
    try {
        handler(error);
    } catch (const std::exception& e) {
        qCritical("tf.sql: the handler of a failed log sync failed: %s", e.what());
    }
}

} // namespace tf::sql
