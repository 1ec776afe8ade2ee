#include "platform/sql/DatabaseCore.h"

// Debian's libsqlite3 is built with the pre-update hook; its declarations
// are shown only when the build says so.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>

#include <QFile>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <exception>

namespace tf::sql::detail {

namespace {

// The cache holds the statements a program runs again and again; a program
// that builds texts (IN lists of varying length) must not grow it for ever.
constexpr int maxCachedStatements = 256;

bool isTransactionControl(const QString& sql)
{
    const QString first = sql.trimmed().section(QLatin1Char(' '), 0, 0).section(QLatin1Char(';'), 0, 0).toUpper();
    static const QStringList words{QStringLiteral("BEGIN"),    QStringLiteral("COMMIT"),  QStringLiteral("END"),
                                   QStringLiteral("ROLLBACK"), QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE")};
    return words.contains(first);
}

bool changesSchema(const QString& sql)
{
    // Most statements are looked at for every run: those that cannot start
    // with CREATE, ALTER or DROP are told apart without copying their text.
    const auto start = std::find_if(sql.cbegin(), sql.cend(), [](QChar c) { return !c.isSpace(); });
    if (start == sql.cend() || !QStringLiteral("cCaAdD").contains(*start))
        return false;
    const QString first = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    return first == QLatin1String("CREATE") || first == QLatin1String("ALTER") || first == QLatin1String("DROP");
}

} // namespace

thread_local const DatabaseCore* DatabaseCore::readingPartOf = nullptr;

DatabaseCore::DatabaseCore(const QString& path, const Database::Options& options, bool inMemory)
    : DatabaseCore(path, options, inMemory, Access::readWrite)
{
}

DatabaseCore::DatabaseCore(const QString& path, const Database::Options& options, bool inMemory, Access access)
    : path_(path), inMemory_(inMemory), access_(access), options_(options)
{
    try {
        open(options);
    } catch (...) {
        close();
        throw;
    }
}

DatabaseCore::~DatabaseCore()
{
    close();
}

// Statements first: the connection closes only once none is left.
void DatabaseCore::close()
{
    flusher_.reset();
    checkpoint_.reset();
    readers_.clear();
    apart_.reset();
    cache_.clear();
    beginRead_.reset();
    beginWrite_.reset();
    commit_.reset();
    rollback_.reset();
    takeState_.reset();
    dataVersion_.reset();
    syncFull_.reset();
    syncNormal_.reset();
    checkpointLog_.reset();
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void DatabaseCore::open(const Database::Options& options)
{
    const QByteArray name = inMemory_ ? QByteArray(":memory:") : QFile::encodeName(path_);
    const int flags = access_ == Access::readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX
                                                  : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(name.constData(), &db_, flags, nullptr);
    const QString context = inMemory_ ? QStringLiteral("opening an in-memory database")
                                      : QStringLiteral("opening the database %1").arg(path_);
    check(db_, rc, context);
    sqlite3_extended_result_codes(db_, 1);

    if (!inMemory_ && options.busyTimeout)
        check(db_, sqlite3_busy_handler(db_, &DatabaseCore::onBusy, this), context);

    // Reading the schema is what tells a database file from any other file.
    try {
        Statement probe(db_, QStringLiteral("SELECT count(*) FROM sqlite_master"), false);
        probe.run({});
    } catch (const SqlError& e) {
        throw SqlError(e.code(), e.sqliteMessage(), context);
    }
    // The journal mode belongs to the file: a reader takes the one it has.
    if (!inMemory_ && options.writeAheadLog && access_ == Access::readWrite) {
        Statement wal(db_, QStringLiteral("PRAGMA journal_mode = WAL"), false);
        wal.run({});
        // SQLite's own level is the full one; a file whose commits need not
        // wait takes the lower one.
        leveled_ = true;
        syncingNow_ = true;
        if (!options.syncEachCommit)
            syncCommit(false);
        if (!options.syncEachCommit || options.checkpointApart) {
            // Replaces SQLite's own checkpoint, which runs inside a commit.
            checkpoint_ = std::make_unique<BackgroundCheckpoint>(path_, options.syncEachCommit
                ? BackgroundCheckpoint::Writers::waitForTheDisk : BackgroundCheckpoint::Writers::skipTheDisk);
            sqlite3_wal_hook(db_, &DatabaseCore::onLogCommit, this);
            // A log that grew under steady writes shrinks back when it starts over.
            Statement limit(db_, QStringLiteral("PRAGMA journal_size_limit = %1").arg(BackgroundCheckpoint::keptLogBytes()), false);
            limit.run({});
            // A file whose every commit waits for the disk and whose log is
            // copied back apart (the server's) grows the log's file ahead.
            if (options.syncEachCommit && options.checkpointApart)
                logAhead_ = std::make_unique<LogAhead>(path_ + QStringLiteral("-wal"), pageBytes(), BackgroundCheckpoint::keptLogBytes());
        }
        // Commits that do not wait for the disk are brought to it apart.
        if (!options.syncEachCommit)
            flusher_ = std::make_unique<LogFlusher>(path_);
    }
    Statement keys(db_, options.foreignKeys ? QStringLiteral("PRAGMA foreign_keys = ON")
                                            : QStringLiteral("PRAGMA foreign_keys = OFF"),
                   false);
    keys.run({});

    beginRead_ = std::make_unique<Statement>(db_, QStringLiteral("BEGIN DEFERRED"), true);
    beginWrite_ = std::make_unique<Statement>(db_, QStringLiteral("BEGIN IMMEDIATE"), true);
    commit_ = std::make_unique<Statement>(db_, QStringLiteral("COMMIT"), true);
    rollback_ = std::make_unique<Statement>(db_, QStringLiteral("ROLLBACK"), true);
    // A read transaction takes its state at its first read, not at BEGIN.
    takeState_ = std::make_unique<Statement>(db_, QStringLiteral("PRAGMA schema_version"), true);
    dataVersion_ = std::make_unique<Statement>(db_, QStringLiteral("PRAGMA data_version"), true);

    sqlite3_update_hook(db_, &DatabaseCore::onUpdate, this);
    if (options.changedRows)
        sqlite3_preupdate_hook(db_, &DatabaseCore::onPreUpdate, this);
    if (!inMemory_ && options.statementTimer)
        setStatementTimer(options.statementTimer);
}

void DatabaseCore::setStatementTimer(Database::StatementTimer timer)
{
    if (owner_.load() == std::this_thread::get_id())
        throw SqlError(SQLITE_MISUSE, QStringLiteral("the statement timer cannot change inside a read or write"));
    std::lock_guard guard(lock_);
    timer_ = std::move(timer);
    if (timer_)
        sqlite3_trace_v2(db_, SQLITE_TRACE_PROFILE, &DatabaseCore::onTrace, this);
    else
        sqlite3_trace_v2(db_, 0, nullptr, nullptr);
    std::lock_guard apart(apartLock_);
    options_.statementTimer = timer_;
    for (const std::unique_ptr<DatabaseCore>& r : readers_)
        r->setStatementTimer(timer_);
    if (apart_)
        apart_->setStatementTimer(timer_);
}

int DatabaseCore::onTrace(unsigned type, void* context, void* statement, void* detail)
{
    auto* self = static_cast<DatabaseCore*>(context);
    if (type != SQLITE_TRACE_PROFILE || !self->timer_)
        return 0;
    for (const auto* own : {&self->beginRead_, &self->beginWrite_, &self->commit_, &self->rollback_,
             &self->takeState_, &self->dataVersion_, &self->syncFull_, &self->syncNormal_, &self->checkpointLog_}) {
        if (*own && (*own)->statement() == statement)
            return 0;
    }
    self->timer_(std::chrono::nanoseconds(*static_cast<sqlite3_int64*>(detail)),
        QByteArrayView(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))));
    return 0;
}

// SQLite's own timeout sleeps ever longer, up to 100 ms a try: a writer
// that a checkpoint held for 20 ms would start only at 33 ms, for 55 ms at
// 78. Short sleeps let it in within a millisecond of the lock's release.
int DatabaseCore::onBusy(void* context, int tries)
{
    using namespace std::chrono;
    auto* self = static_cast<DatabaseCore*>(context);
    const auto now = steady_clock::now();
    // A count that did not grow starts a new wait.
    if (tries <= self->busyTries_)
        self->busySince_ = now;
    self->busyTries_ = tries;
    const auto left = *self->options_.busyTimeout - (now - self->busySince_);
    if (left <= steady_clock::duration::zero())
        return 0;
    const auto step = std::min<steady_clock::duration>(microseconds(100) * (std::max(tries, 0) + 1), milliseconds(1));
    std::this_thread::sleep_for(std::min<steady_clock::duration>(left, step));
    return 1;
}

int DatabaseCore::pageBytes()
{
    Statement size(db_, QStringLiteral("PRAGMA page_size"), false);
    int bytes = 0;
    size.bind({});
    size.run([&bytes](Row& row) {
        bytes = static_cast<int>(row.integer(0));
        return false;
    });
    return bytes;
}

int DatabaseCore::onLogCommit(void* context, sqlite3*, const char*, int logPages)
{
    auto* self = static_cast<DatabaseCore*>(context);
    self->logPages_ = logPages;
    self->checkpoint_->logGrew(logPages);
    return SQLITE_OK;
}

void DatabaseCore::onUpdate(void* context, int, const char*, const char* table, long long)
{
    auto* self = static_cast<DatabaseCore*>(context);
    self->changed_ = true;
    for (Watched& w : self->watched_) {
        if (std::strcmp(w.table.constData(), table) == 0)
            ++w.writes;
    }
}

std::uint64_t DatabaseCore::writeCount(const QString& table)
{
    const QByteArray name = table.toUtf8();
    for (const Watched& w : watched_) {
        if (w.table == name)
            return w.writes;
    }
    if (watched_.empty())
        watchedDataVersion_ = dataVersion();
    watched_.push_back(Watched{name, 0});
    return 0;
}

void DatabaseCore::moveWatched()
{
    for (Watched& w : watched_)
        ++w.writes;
}

void DatabaseCore::watchOthers()
{
    if (watched_.empty())
        return;
    const std::int64_t version = dataVersion();
    if (version != watchedDataVersion_) {
        watchedDataVersion_ = version;
        moveWatched();
    }
}

void DatabaseCore::onPreUpdate(void* context, sqlite3* db, int op, const char* database, const char* table,
                               long long, long long)
{
    if (std::strcmp(database, "main") != 0)
        return;
    auto* self = static_cast<DatabaseCore*>(context);
    QSet<QString>& ids = self->changedRows_.firstColumns[QString::fromUtf8(table)];
    const auto take = [&](int (*read)(sqlite3*, int, sqlite3_value**)) {
        sqlite3_value* value = nullptr;
        if (read(db, 0, &value) == SQLITE_OK && value && sqlite3_value_type(value) == SQLITE_TEXT)
            ids.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                         sqlite3_value_bytes(value)));
    };
    if (op != SQLITE_INSERT)
        take(sqlite3_preupdate_old);
    if (op != SQLITE_DELETE)
        take(sqlite3_preupdate_new);
}

void DatabaseCore::runInternal(Statement& statement)
{
    statement.bind({});
    statement.run({});
}

void DatabaseCore::rollbackQuietly()
{
    // A rolled back step may have changed a table's shape, and the rows
    // counted as written, or gathered for the observers, are back as they
    // were.
    tableColumns_.clear();
    moveWatched();
    changedRows_.firstColumns.clear();
    if (sqlite3_get_autocommit(db_))
        return;
    try {
        runInternal(*rollback_);
    } catch (const SqlError& e) {
        qWarning("tf.sql: rollback failed: %s", e.what());
    }
}

void DatabaseCore::checkNotNested() const
{
    if (owner_.load() == std::this_thread::get_id() || readingPartOf == this)
        throw SqlError(SQLITE_MISUSE,
                       QStringLiteral("a read or write was started inside another one; use the handle you were given"));
}

void DatabaseCore::transact(bool readOnly, bool synced, const std::function<void(Handle&)>& body)
{
    transactWith(readOnly ? *beginRead_ : *beginWrite_, readOnly, body, synced);
}

// The level belongs to the connection and holds for its next commits, so it
// is set between transactions, and only when it changes. Preparing such a
// pragma sets its level already: each is prepared when first needed.
void DatabaseCore::syncCommit(bool synced)
{
    if (!leveled_ || synced == syncingNow_)
        return;
    std::unique_ptr<Statement>& level = synced ? syncFull_ : syncNormal_;
    if (!level)
        level = std::make_unique<Statement>(db_, synced ? QStringLiteral("PRAGMA synchronous = FULL")
                                                        : QStringLiteral("PRAGMA synchronous = NORMAL"), true);
    runInternal(*level);
    syncingNow_ = synced;
}

bool DatabaseCore::syncLog()
{
    if (!leveled_)
        return true;
    checkNotNested();
    std::lock_guard guard(lock_);
    const Use use(*this);
    if (!checkpointLog_)
        checkpointLog_ = std::make_unique<Statement>(db_, QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"), true);
    // A checkpoint first waits for the log's bytes to reach the disk; one
    // held off by another connection's says so in its first column.
    bool ran = true;
    checkpointLog_->bind({});
    checkpointLog_->run([&ran](Row& row) {
        ran = row.integer(0) == 0;
        return false;
    });
    return ran;
}

void DatabaseCore::flushSoon()
{
    if (flusher_)
        flusher_->flushSoon();
}

void DatabaseCore::waitForFlush()
{
    if (flusher_)
        flusher_->waitForFlush();
}

void DatabaseCore::onFlushFailure(LogFlusher::FailureHandler handler)
{
    if (flusher_)
        flusher_->setFailureHandler(std::move(handler));
}

DatabaseCore::Use::Use(DatabaseCore& core) : core_(core)
{
    core_.owner_.store(std::this_thread::get_id());
}

DatabaseCore::Use::~Use()
{
    core_.activeHandle_ = nullptr;
    core_.owner_.store(std::thread::id{});
}

void DatabaseCore::transactWith(Statement& begin, bool readOnly, const std::function<void(Handle&)>& body,
                                bool synced)
{
    checkNotNested();
    std::lock_guard guard(lock_);
    const Use use(*this);
    if (!readOnly)
        syncCommit(synced);

    Handle& handle = readOnly ? readHandle_ : writeHandle_;
    const sqlite3_int64 changesBefore = sqlite3_total_changes64(db_);
    changed_ = false;
    changedRows_.firstColumns.clear();
    // The checkpoint holds the writer only between two writes' turns.
    const std::unique_lock turn = !readOnly && checkpoint_ ? checkpoint_->writerTurn() : std::unique_lock<std::mutex>();
    runInternal(begin);
    activeHandle_ = &handle;
    try {
        // The write lock is held from here: no frame is written meanwhile.
        if (!readOnly && logAhead_ && logAhead_->wants(logPages_))
            logAhead_->grow(logPages_);
        watchOthers();
        body(handle);
        activeHandle_ = nullptr;
        runInternal(*commit_);
    } catch (...) {
        activeHandle_ = nullptr;
        rollbackQuietly();
        throw;
    }
    if (readOnly)
        return;
    if (changed_ || sqlite3_total_changes64(db_) != changesBefore)
        notifyObservers();
    // Freed by the write that gathered them: the ids of a commit of 100,000
    // rows took the next transaction, a tick, 12 ms to free.
    changedRows_.firstColumns.clear();
}

std::shared_ptr<ObserverEntry> DatabaseCore::addObserver(std::function<void(const ChangedRows&)> handler)
{
    auto entry = std::make_shared<ObserverEntry>(std::move(handler));
    std::lock_guard guard(observersLock_);
    observers_.push_back(entry);
    return entry;
}

void DatabaseCore::notifyObservers()
{
    std::vector<std::shared_ptr<ObserverEntry>> current;
    {
        std::lock_guard guard(observersLock_);
        std::erase_if(observers_, [](const auto& entry) { return !entry->isActive(); });
        current = observers_;
    }
    for (const auto& entry : current) {
        try {
            entry->call(changedRows_);
        } catch (const std::exception& e) {
            qCritical("tf.sql: a change observer failed: %s", e.what());
        } catch (...) {
            qCritical("tf.sql: a change observer failed");
        }
    }
}

void DatabaseCore::checkUsable(const Handle& handle) const
{
    if (activeHandle_ != &handle || owner_.load() != std::this_thread::get_id())
        throw SqlError(SQLITE_MISUSE, QStringLiteral("a database handle was used outside its read or write"));
}

std::shared_ptr<Statement> DatabaseCore::statementFor(const Handle& handle, const QString& sql)
{
    checkUsable(handle);
    if (changesSchema(sql))
        tableColumns_.clear();
    auto found = cache_.constFind(sql);
    if (found != cache_.constEnd())
        return *found;
    checkNotTransactionControl(sql);
    auto statement = std::make_shared<Statement>(db_, sql, true);
    if (cache_.size() >= maxCachedStatements)
        cache_.clear();
    cache_.insert(sql, statement);
    return statement;
}

void DatabaseCore::forgetTableColumns()
{
    tableColumns_.clear();
}

const QStringList* DatabaseCore::cachedTableColumns(const QString& table) const
{
    const auto found = tableColumns_.constFind(table);
    return found == tableColumns_.constEnd() ? nullptr : &*found;
}

void DatabaseCore::cacheTableColumns(const QString& table, const QStringList& columns)
{
    tableColumns_.insert(table, columns);
}

void DatabaseCore::checkStatement(const Handle& handle, const Statement& statement) const
{
    if (handle.isReadOnly() && !statement.isReadOnly())
        throw SqlError(SQLITE_READONLY,
                       QStringLiteral("\"%1\" would change the database inside a read").arg(statement.sql()));
}

void DatabaseCore::checkNotTransactionControl(const QString& sql)
{
    if (isTransactionControl(sql))
        throw SqlError(SQLITE_MISUSE, QStringLiteral("\"%1\": transactions belong to read and write").arg(sql));
}

void DatabaseCore::checkStillInTransaction(const Statement& statement) const
{
    if (sqlite3_get_autocommit(db_))
        throw SqlError(SQLITE_MISUSE, QStringLiteral("\"%1\" ended the transaction").arg(statement.sql()));
}

} // namespace tf::sql::detail
