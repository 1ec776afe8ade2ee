#pragma once

#include "platform/sql/BackgroundCheckpoint.h"
#include "platform/sql/Database.h"
#include "platform/sql/Handle.h"
#include "platform/sql/LogAhead.h"
#include "platform/sql/LogFlusher.h"
#include "platform/sql/Statement.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

struct sqlite3;

namespace tf::sql::detail {

// The connection behind a Database: the mutex that serialises it, the
// statement cache, the change flag and the observers.
class DatabaseCore {
public:
    DatabaseCore(const QString& path, const Database::Options& options, bool inMemory);
    ~DatabaseCore();
    DatabaseCore(const DatabaseCore&) = delete;
    DatabaseCore& operator=(const DatabaseCore&) = delete;

    const QString& path() const { return path_; }
    bool isInMemory() const { return inMemory_; }

    // `synced`: this write's commit waits for the disk.
    void transact(bool readOnly, bool synced, const std::function<void(Handle&)>& body);
    bool syncsEachCommit() const { return options_.syncEachCommit; }
    // See Database::syncLog.
    bool syncLog();
    // See Database::writeThenFlush, waitForFlush and onFlushFailure; no-ops
    // on a connection without a flusher.
    void flushSoon();
    void waitForFlush();
    void onFlushFailure(LogFlusher::FailureHandler handler);
    // See Database::readApart.
    void readApart(const std::function<void(Handle&)>& body);
    // See Database::readInParts.
    void readInParts(const std::function<int(Handle&)>& plan, const std::function<void(int, Handle&)>& part);
    std::shared_ptr<ObserverEntry> addObserver(std::function<void(const ChangedRows&)> handler);
    void setStatementTimer(Database::StatementTimer timer);
    bool tellsRows() const { return options_.changedRows; }

    // For Handle: checks, then prepares or reuses the statement.
    std::shared_ptr<Statement> statementFor(const Handle& handle, const QString& sql);
    void checkUsable(const Handle& handle) const;
    void checkStatement(const Handle& handle, const Statement& statement) const;
    static void checkNotTransactionControl(const QString& sql);
    void checkStillInTransaction(const Statement& statement) const;
    sqlite3* connection() const { return db_; }
    // See Handle::writeCount.
    std::uint64_t writeCount(const QString& table);

    // Table shapes as PRAGMA table_info gave them, kept until a statement
    // that may change a shape runs or a transaction rolls back.
    const QStringList* cachedTableColumns(const QString& table) const;
    void cacheTableColumns(const QString& table, const QStringList& columns);
    void forgetTableColumns();

private:
    enum class Access { readWrite, readOnly };
    DatabaseCore(const QString& path, const Database::Options& options, bool inMemory, Access access);

    void open(const Database::Options& options);
    void close();
    void runInternal(Statement& statement);
    void rollbackQuietly();
    void notifyObservers();
    // Whether read-only connections read the parts: a file this connection
    // can lock for writing (SQLite opens a file it may not write read-only).
    bool readsInParts() const;
    // The calling thread uses the connection while one lives; no handle is
    // active once it ends.
    class Use {
    public:
        explicit Use(DatabaseCore& core);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        DatabaseCore& core_;
    };

    void checkNotNested() const;
    void transactWith(Statement& begin, bool readOnly, const std::function<void(Handle&)>& body, bool synced = false);
    void syncCommit(bool synced);
    // Reads in parts (DatabaseCoreParts.cpp): plan's read runs every part
    // here, or the parts run on pinned readers.
    void readInPartsHere(const std::function<int(Handle&)>& plan, const std::function<void(int, Handle&)>& part);
    void readInPartsApart(const std::function<int(Handle&)>& plan, const std::function<void(int, Handle&)>& part);
    DatabaseCore& reader(int index);

    // A reader is pinned once its
    // read transaction has begun and taken the newest committed state; it
    // keeps that state until it is unpinned, whatever commits meanwhile.
    //
    // Pins the first `count` readers at one committed state and returns
    // this connection's data version as it was at that state. Commits that
    // land during the pinning make it start again; when they keep landing,
    // the readers are pinned while this connection holds the write lock.
    std::int64_t pinAtOneState(int count);
    // Pins readers [from, to) at the state of the first `from`, given the
    // version pinAtOneState returned; false, leaving them unpinned, when a
    // commit has landed since.
    bool pinMore(int from, int to, std::int64_t version);
    void pinReaders(int from, int to);
    void unpinReaders(int from, int to);
    // The number PRAGMA data_version gives: it changes with every commit
    // of another connection.
    std::int64_t dataVersion();
    // For a reader: begins its read and takes the state; runs `body` in it
    // on the calling thread; ends it.
    void pin();
    void readPinned(const std::function<void(Handle&)>& body);
    void unpin();

    // Moves every watched table's count: their rows may differ from what
    // was read of them.
    void moveWatched();
    // At the start of a transaction: moves the counts when another
    // connection committed since the last one.
    void watchOthers();

    // The database whose part the current thread is reading, if any.
    static thread_local const DatabaseCore* readingPartOf;
    // While it lives the calling thread reads a part (or apart) of `core`,
    // whose own reads and writes it is refused.
    class ReadingApartFrom {
    public:
        explicit ReadingApartFrom(const DatabaseCore* core) : outer_(std::exchange(readingPartOf, core)) {}
        ~ReadingApartFrom() { readingPartOf = outer_; }
        ReadingApartFrom(const ReadingApartFrom&) = delete;
        ReadingApartFrom& operator=(const ReadingApartFrom&) = delete;

    private:
        const DatabaseCore* outer_;
    };

    static int onTrace(unsigned type, void* context, void* statement, void* detail);
    static int onBusy(void* context, int tries);
    static void onUpdate(void* context, int op, const char* database, const char* table, long long rowid);
    static int onLogCommit(void* context, sqlite3* db, const char* database, int logPages);
    int pageBytes();
    static void onPreUpdate(void* context, sqlite3* db, int op, const char* database, const char* table,
                            long long key, long long newKey);

    QString path_;
    bool inMemory_;
    Access access_ = Access::readWrite;
    Database::Options options_;
    // When the current wait for another connection's lock began.
    std::chrono::steady_clock::time_point busySince_;
    int busyTries_ = 0;
    sqlite3* db_ = nullptr;
    // For a file whose commits are not synced (Options::syncEachCommit), or
    // that asks for it (Options::checkpointApart).
    std::unique_ptr<BackgroundCheckpoint> checkpoint_;
    std::unique_ptr<LogFlusher> flusher_;
    // For a file whose commits wait for the disk and whose log is copied
    // back apart; and the frames the log held after the last commit.
    std::unique_ptr<LogAhead> logAhead_;
    int logPages_ = 0;
    // The levels a commit may take (a file with the log): with syncEachCommit
    // off, commits skip the disk unless a write asks; with it on, they wait
    // for it unless a write asks otherwise.
    std::unique_ptr<Statement> syncFull_;
    std::unique_ptr<Statement> syncNormal_;
    std::unique_ptr<Statement> checkpointLog_;
    // A file with the log, opened to write: its commits have levels.
    bool leveled_ = false;
    bool syncingNow_ = false;
    // Read-only connections to the same file for the parts of readInParts,
    // opened when first needed; only used while lock_ is held.
    std::vector<std::unique_ptr<DatabaseCore>> readers_;
    // The read-only connection of reads apart, opened when first needed;
    // only used while apartLock_ is held. A read apart never takes lock_, so
    // whoever holds both took lock_ first.
    std::unique_ptr<DatabaseCore> apart_;
    std::mutex apartLock_;
    // How many readers a read in parts pins before its plan: as many as the
    // most parts a read has had, so that a large read needs no second pinning.
    int readersToPin_ = 1;

    std::mutex lock_;
    std::atomic<std::thread::id> owner_{};
    const Handle* activeHandle_ = nullptr;
    // The handles closures are given live as long as the connection, so a
    // handle kept past its closure is refused when used, never read dead.
    Handle readHandle_{*this, true};
    Handle writeHandle_{*this, false};
    bool changed_ = false;
    // Gathered by a write for its observers, and empty again once it ends.
    ChangedRows changedRows_;
    // Tables whose writes are counted (Handle::writeCount); mostly none or
    // one, so the update hook compares names.
    struct Watched {
        QByteArray table;
        std::uint64_t writes = 0;
    };
    std::vector<Watched> watched_;
    std::int64_t watchedDataVersion_ = 0;

    QHash<QString, std::shared_ptr<Statement>> cache_;
    QHash<QString, QStringList> tableColumns_;
    std::unique_ptr<Statement> beginRead_, beginWrite_, commit_, rollback_, takeState_, dataVersion_;

    Database::StatementTimer timer_;
    std::mutex observersLock_;
    std::vector<std::shared_ptr<ObserverEntry>> observers_;
};

} // namespace tf::sql::detail
