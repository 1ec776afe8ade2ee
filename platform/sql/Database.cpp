/*
 * Forwards each call to the one DatabaseCore it owns, which does the locking, the transactions and
 * the observer calls. The header's read and write templates all end in transact, which turns their
 * kind of use into the core's read-only and synced flags. A moved-from Database has no core, so it
 * may only be assigned to or destroyed.
 */
#include "platform/sql/Database.h"

#include "platform/sql/DatabaseCore.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace tf::sql {

Database::Database(const QString& path) : Database(path, Options{}) {}

namespace {

QString absolutePath(const QString& path)
{
    // SQLite takes an empty name for a temporary database that is gone once closed.
    if (path.isEmpty())
        throw SqlError(SQLITE_MISUSE, QStringLiteral("no database path given"));
    // The core's helpers get this path too; a relative one would follow later changes of the
    // working directory.
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

Database::Database(const QString& path, Options options)
    : core_(std::make_unique<detail::DatabaseCore>(absolutePath(path), options, false))
{
}

Database::Database(std::unique_ptr<detail::DatabaseCore> core) : core_(std::move(core)) {}

Database Database::inMemory()
{
    return Database(std::make_unique<detail::DatabaseCore>(QString(), Options{}, true));
}

// Defaulted here because unique_ptr needs the complete DatabaseCore to delete it.
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;
Database::~Database() = default;

bool Database::isInMemory() const
{
    return core_->isInMemory();
}

const QString& Database::path() const
{
    return core_->path();
}

Observation Database::observe(std::function<void()> handler)
{
    return Observation(core_->addObserver([handler = std::move(handler)](const ChangedRows&) { handler(); }));
}

Observation Database::observeRows(std::function<void(const ChangedRows&)> handler)
{
    // Without the pre-update hook the handler would be called with no rows at all.
    if (!core_->tellsRows())
        throw SqlError(SQLITE_MISUSE, QStringLiteral("this database was opened without the rows of its changes"));
    return Observation(core_->addObserver(std::move(handler)));
}

void Database::setStatementTimer(StatementTimer timer)
{
    core_->setStatementTimer(std::move(timer));
}

void Database::transact(Use use, const std::function<void(Handle&)>& body) const
{
    const bool eachSynced = core_->syncsEachCommit();
    // With syncEachCommit off only syncedWrite gives true; with it on, write and flushedWrite do
    // too, and unsyncedWrite stays false.
    const bool synced = use == Use::syncedWrite || ((use == Use::write || use == Use::flushedWrite) && eachSynced);
    core_->transact(use == Use::read, synced, body);
    // Reached only after the commit: a throwing body leaves nothing to flush.
    if (use == Use::flushedWrite)
        core_->flushSoon();
}

void Database::waitForFlush()
{
    core_->waitForFlush();
}

void Database::onFlushFailure(std::function<void(const SqlError&)> handler)
{
    core_->onFlushFailure(std::move(handler));
}

bool Database::syncLog()
{
    return core_->syncLog();
}

void Database::transactApart(const std::function<void(Handle&)>& body) const
{
    core_->readApart(body);
}

void Database::transactInParts(const std::function<int(Handle&)>& plan, const std::function<void(int, Handle&)>& part) const
{
    core_->readInParts(plan, part);
}

} // namespace tf::sql
