#pragma once

// The typed SQL layer: one SQLite connection behind one mutex.
//
//     sql::Database db(path);                  // or sql::Database::inMemory()
//     auto title = db.read([&](sql::Handle& h) {
//         return h.queryOne("SELECT title FROM lists WHERE id = ?", {id});
//     });
//     db.write([&](sql::Handle& h) {           // one transaction
//         h.execute("INSERT INTO meta (key, value) VALUES (:k, :v)",
//                   {sql::named("k", key), sql::named("v", value)});
//     });                                      // commits, or rolls back on throw
//     sql::Observation watch = db.observe([] { /* a commit changed rows */ });
//
// read/write block the calling thread until the connection is free and run
// the closure on it; they are not re-entrant: inside a closure use the Handle
// you were given (calling read or write again throws SqlError). A read may
// only run read-only statements. Observers are called after each commit that
// changed at least one row (trigger writes included), on the writing thread,
// before write() returns; never for reads or rolled-back writes. They must
// not use the database themselves. readInParts spreads one large read over
// several threads. Schema steps: see Migrator.

#include "platform/sql/Handle.h"
#include "platform/sql/Observation.h"
#include "platform/sql/SqlError.h"

#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace tf::sql {

namespace detail {
class DatabaseCore;
}

class Database {
public:
    // Receives the running time and the text (UTF-8, as prepared) of each
    // finished statement that a closure ran (the layer's own BEGIN and COMMIT
    // are not reported).
    using StatementTimer = std::function<void(std::chrono::nanoseconds, QByteArrayView sql)>;

    struct Options {
        // Retry time when another connection holds a lock; none = fail at once.
        std::optional<std::chrono::milliseconds> busyTimeout = std::chrono::seconds(10);
        bool writeAheadLog = true; // files only
        // Off: with the log, a commit waits for the disk only when its write
        // asks for it (writeSynced); any other survives a crash of the
        // program, and one of the machine once the log is synced on its own
        // thread (writeThenFlush asks for that). The log is copied back on a
        // thread of its own, not in a commit.
        bool syncEachCommit = true;
        // On: the log is copied back on a thread of its own even when each
        // commit waits for the disk, so no commit holds its caller for a copy.
        bool checkpointApart = false;
        bool foreignKeys = false;
        // Off: observers hear of commits but not of their rows
        // (observeRows refuses), and no written row is read for them: a
        // writer of many rows a commit saves that cost.
        bool changedRows = true;
        StatementTimer statementTimer;
    };

    // Opens (creating when missing) the database file at `path`; the folder
    // must exist. Throws SqlError when the file cannot be opened or is not a
    // database.
    explicit Database(const QString& path);
    Database(const QString& path, Options options);
    // A private database in memory: no busy timeout, no journal file.
    static Database inMemory();

    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    ~Database();

    bool isInMemory() const;
    const QString& path() const; // empty in memory

    template<typename F>
    auto read(F&& fn) const -> std::invoke_result_t<F, Handle&>
    {
        return run(Use::read, std::forward<F>(fn));
    }

    template<typename F>
    auto write(F&& fn) -> std::invoke_result_t<F, Handle&>
    {
        return run(Use::write, std::forward<F>(fn));
    }

    // As write(), but on a file opened with syncEachCommit off the commit
    // reaches the disk before this returns, and with it every commit before
    // it: a machine's crash can then lose only unsynced commits made after
    // the last synced one. For what no other copy holds.
    template<typename F>
    auto writeSynced(F&& fn) -> std::invoke_result_t<F, Handle&>
    {
        return run(Use::syncedWrite, std::forward<F>(fn));
    }

    // As write(), but on a file opened with syncEachCommit on, the commit
    // does not wait for the disk. The log keeps commits in order: until a
    // later commit that waits (or syncLog), a machine's crash can take this
    // one only with every commit after it. For parts of one long piece of
    // work that others' commits come between.
    template<typename F>
    auto writeUnsynced(F&& fn) -> std::invoke_result_t<F, Handle&>
    {
        return run(Use::unsyncedWrite, std::forward<F>(fn));
    }
    // As write(), but on a file opened with syncEachCommit off, the commit
    // reaches the disk soon after this returns, on the log's own thread
    // (LogFlusher), and with it every commit before it; meanwhile it already
    // survives a crash of the program. Where every commit waits for the
    // disk, this one waits too.
    template<typename F>
    auto writeThenFlush(F&& fn) -> std::invoke_result_t<F, Handle&>
    {
        return run(Use::flushedWrite, std::forward<F>(fn));
    }
    // Blocks until the commits of every writeThenFlush so far reached the
    // disk, or their sync failed. No-op where none is synced apart.
    void waitForFlush();
    // Told on the log's thread when a sync of the log fails, once for a run
    // of failures. The commits stay in the log; the next writeThenFlush
    // syncs it again.
    void onFlushFailure(std::function<void(const SqlError&)> handler);

    // Every commit so far reaches the disk: a checkpoint of the log (passive:
    // it waits for no reader), which first waits for the log's bytes. False
    // when another connection's checkpoint held the log, so that this one
    // did not run: the caller tries again. No-op in memory.
    bool syncLog();

    // One read split into parts that run at once, each on a read-only
    // connection and a thread of its own, all seeing the same committed state.
    // `plan(handle)` runs first and returns how many parts to run; then
    // `part(i, handle)` runs for every part i, and its result is the i-th of
    // the returned ones. On a file, plan and parts read on read-only
    // connections pinned at one state beforehand; other connections, of this
    // process or another, commit meanwhile without waiting for the read, and
    // the read sees none of their commits. In memory, or for one part, the
    // parts run one after another in plan's read. Parts run concurrently:
    // they share nothing but what they read.
    template<typename Plan, typename Part>
    auto readInParts(Plan&& plan, Part&& part) const -> std::vector<std::invoke_result_t<Part, int, Handle&>>
    {
        using R = std::invoke_result_t<Part, int, Handle&>;
        std::vector<std::optional<R>> results;
        transactInParts(
            [&](Handle& h) {
                const int parts = std::max(0, static_cast<int>(plan(h)));
                results.resize(static_cast<std::size_t>(parts));
                return parts;
            },
            [&](int i, Handle& h) { results[static_cast<std::size_t>(i)].emplace(part(i, h)); });
        std::vector<R> out;
        out.reserve(results.size());
        for (std::optional<R>& r : results)
            out.push_back(std::move(*r));
        return out;
    }

    // A read for a worker thread, on a read-only connection of its own
    // behind a lock of its own: it takes the newest committed state and
    // keeps it, and the reads and writes of this connection go on meanwhile
    // without waiting for it (nor it for them). Reads apart take turns on
    // that one connection. In memory it is read().
    template<typename F>
    auto readApart(F&& fn) const -> std::invoke_result_t<F, Handle&>
    {
        using R = std::invoke_result_t<F, Handle&>;
        if constexpr (std::is_void_v<R>) {
            transactApart([&](Handle& h) { fn(h); });
        } else {
            std::optional<R> result;
            transactApart([&](Handle& h) { result.emplace(fn(h)); });
            return std::move(*result);
        }
    }

    Observation observe(std::function<void()> handler);
    // The same, told which rows the commit changed; throws SqlError on a
    // database opened with changedRows off.
    Observation observeRows(std::function<void(const ChangedRows&)> handler);

    // Switches the statement timing on (a function) or off (nullptr).
    void setStatementTimer(StatementTimer timer);

private:
    explicit Database(std::unique_ptr<detail::DatabaseCore> core);

    enum class Use { read, write, syncedWrite, unsyncedWrite, flushedWrite };

    template<typename F>
    auto run(Use use, F&& fn) const -> std::invoke_result_t<F, Handle&>
    {
        using R = std::invoke_result_t<F, Handle&>;
        if constexpr (std::is_void_v<R>) {
            transact(use, [&](Handle& h) { fn(h); });
        } else {
            std::optional<R> result;
            transact(use, [&](Handle& h) { result.emplace(fn(h)); });
            return std::move(*result);
        }
    }

    // Const: the connection serialises every caller behind its mutex.
    void transact(Use use, const std::function<void(Handle&)>& body) const;
    void transactInParts(const std::function<int(Handle&)>& plan, const std::function<void(int, Handle&)>& part) const;
    void transactApart(const std::function<void(Handle&)>& body) const;

    std::unique_ptr<detail::DatabaseCore> core_;
};

} // namespace tf::sql
