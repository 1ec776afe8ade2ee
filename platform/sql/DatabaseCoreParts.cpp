// Reads in parts: the readers are pinned at one committed state, then the
// plan and the parts read it while other connections go on committing. No
// lock of the file is held while they read: another program's writer never
// waits for the read, nor the read for the writer, unless its commits keep
// landing in the pinning itself.

#include "platform/sql/DatabaseCore.h"

#include "platform/async/PartThreads.h"

#include <sqlite3.h>

#include <QtGlobal>

#include <algorithm>
#include <exception>
#include <utility>

namespace tf::sql::detail {

namespace {

// A pinning takes microseconds, and another connection's commit lands in one
// only now and then: one that meets commits this many times in a row meets a
// writer that commits again at once, on storage that syncs in no time.
constexpr int pinningsWithoutLock = 16;

void rethrowLowest(const std::vector<std::exception_ptr>& failures)
{
    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}

} // namespace

void DatabaseCore::readInParts(const std::function<int(Handle&)>& plan, const std::function<void(int, Handle&)>& part)
{
    if (readsInParts())
        readInPartsApart(plan, part);
    else
        readInPartsHere(plan, part);
}

bool DatabaseCore::readsInParts() const
{
    return !inMemory_ && access_ == Access::readWrite && sqlite3_db_readonly(db_, "main") == 0;
}

void DatabaseCore::readInPartsHere(const std::function<int(Handle&)>& plan, const std::function<void(int, Handle&)>& part)
{
    transactWith(*beginRead_, true, [&](Handle& h) {
        const int parts = plan(h);
        for (int i = 0; i < parts; ++i)
            part(i, h);
    });
}

void DatabaseCore::readInPartsApart(const std::function<int(Handle&)>& plan, const std::function<void(int, Handle&)>& part)
{
    checkNotNested();
    std::lock_guard guard(lock_);
    const Use use(*this);
    int pinned = 0;
    struct Unpin {
        DatabaseCore* core;
        const int& pinned;
        ~Unpin() { core->unpinReaders(0, pinned); }
    } unpin{this, pinned};

    // The threads wake while the readers are pinned and the plan is made.
    PartThreads::shared().rouse();
    const std::int64_t version = pinAtOneState(readersToPin_);
    pinned = readersToPin_;
    int parts = 0;
    readers_[0]->readPinned([&](Handle& h) { parts = std::max(0, plan(h)); });
    if (parts > pinned && pinMore(pinned, parts, version))
        pinned = parts;
    readersToPin_ = std::max(readersToPin_, parts);

    // A part the readers are too few for waits for a reader's earlier part.
    const int readers = std::min(parts, pinned);
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(parts));
    PartThreads::shared().run(readers, [&](int r) {
        const ReadingApartFrom apart(this);
        DatabaseCore& reader = *readers_[static_cast<std::size_t>(r)];
        for (int i = r; i < parts; i += readers) {
            try {
                reader.readPinned([&](Handle& h) { part(i, h); });
            } catch (...) {
                failures[static_cast<std::size_t>(i)] = std::current_exception();
            }
        }
    });
    rethrowLowest(failures);
}

// Only the log lets a reader keep its state while a writer commits; without
// it a read apart would hold the writer off, so it is an ordinary read.
void DatabaseCore::readApart(const std::function<void(Handle&)>& body)
{
    if (!leveled_) {
        transact(true, false, body);
        return;
    }
    checkNotNested();
    std::lock_guard guard(apartLock_);
    if (!apart_)
        apart_.reset(new DatabaseCore(path_, options_, false, Access::readOnly));
    // Inside it this connection is refused, as inside a part: the body has
    // its own handle.
    const ReadingApartFrom apart(this);
    apart_->transact(true, false, body);
}

DatabaseCore& DatabaseCore::reader(int index)
{
    while (static_cast<int>(readers_.size()) <= index)
        readers_.push_back(std::unique_ptr<DatabaseCore>(new DatabaseCore(path_, options_, false, Access::readOnly)));
    return *readers_[static_cast<std::size_t>(index)];
}

// The readers all take the state that was newest while they were pinned
// when no commit landed from before the first to after the last: this
// connection's data version, read before and after, tells.
std::int64_t DatabaseCore::pinAtOneState(int count)
{
    for (int attempt = 0; attempt < pinningsWithoutLock; ++attempt) {
        const std::int64_t before = dataVersion();
        pinReaders(0, count);
        if (dataVersion() == before)
            return before;
        unpinReaders(0, count);
    }
    // While this connection holds the write lock no commit lands; it holds
    // it for the pinning only.
    runInternal(*beginWrite_);
    std::int64_t version = 0;
    try {
        version = dataVersion();
        pinReaders(0, count);
        runInternal(*commit_);
    } catch (...) {
        unpinReaders(0, count);
        rollbackQuietly();
        throw;
    }
    return version;
}

bool DatabaseCore::pinMore(int from, int to, std::int64_t version)
{
    pinReaders(from, to);
    if (dataVersion() == version)
        return true;
    unpinReaders(from, to);
    return false;
}

void DatabaseCore::pinReaders(int from, int to)
{
    for (int i = from; i < to; ++i) {
        try {
            reader(i).pin();
        } catch (...) {
            unpinReaders(from, i);
            throw;
        }
    }
}

void DatabaseCore::unpinReaders(int from, int to)
{
    for (int i = from; i < to && i < static_cast<int>(readers_.size()); ++i)
        readers_[static_cast<std::size_t>(i)]->unpin();
}

std::int64_t DatabaseCore::dataVersion()
{
    std::int64_t version = 0;
    dataVersion_->bind({});
    dataVersion_->run([&](Row& row) {
        version = row.integer(0);
        return false;
    });
    return version;
}

void DatabaseCore::pin()
{
    // A table's shape may have changed since this reader last read.
    forgetTableColumns();
    runInternal(*beginRead_);
    try {
        runInternal(*takeState_);
    } catch (...) {
        rollbackQuietly();
        throw;
    }
}

void DatabaseCore::readPinned(const std::function<void(Handle&)>& body)
{
    const Use use(*this);
    activeHandle_ = &readHandle_;
    body(readHandle_);
}

// A read has nothing to commit: ending it either way only lets its state go.
void DatabaseCore::unpin()
{
    rollbackQuietly();
}

} // namespace tf::sql::detail
