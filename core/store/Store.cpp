/*
 * Opens the database, migrates it, and passes committed row changes and failed flushes on to
 * subscribers. Meta values and revisions can be read in two ways: the overload taking a handle
 * runs its statement inside the caller's own read or write, and the one without opens a read or
 * write around it. Code already holding a handle uses the former, so that its statements stay
 * together.
 */
#include "core/store/Store.h"

#include "platform/sql/QueryProfile.h"
#include "core/model/records/RecordTypes.h"
#include "core/store/StoreError.h"
#include "core/store/StoreStatements.h"

#include <QDir>
#include <QFileInfo>

namespace tf {

Store::Store(const std::optional<QString>& path) : db_(open(path))
{
    migrator().run(db_);
    // The callback keeps the feed's bare address, so the feed has to live as long as db_ may still
    // call it.
    db_.onFlushFailure([feed = flushFailures_.get()](const sql::SqlError& error) { feed->failed(error); });
    // Added only after the migrations have run. The source is decided when the callback runs, so
    // serverWrite_ must still be set at that moment for a change to count as the server's.
    // Capturing this ties the observation to the Store's address.
    changeObservation_ = db_.observeRows([this](const sql::ChangedRows& rows) {
        changeFeed_->committed(rows, serverWrite_ ? StoreChange::Source::server : StoreChange::Source::device);
    });
}

Subscription Store::onFlushFailure(std::function<void(const std::exception_ptr&)> handler)
{
    return flushFailures_->subscribe(std::move(handler));
}

Subscription Store::onChange(std::function<void(const StoreChange&)> handler)
{
    return changeFeed_->subscribe(std::move(handler));
}

sql::Database Store::open(const std::optional<QString>& path)
{
    // The folder and the options below concern a database on disk only.
    if (!path)
        return sql::Database::inMemory();

    const QString folder = QFileInfo(*path).absolutePath();
    // mkpath creates missing parents too and succeeds when the folder already exists, so this
    // throws only when there is no folder to use.
    if (!QDir().mkpath(folder))
        throw StoreError(QStringLiteral("Cannot create the folder %1 for the database").arg(folder));

    sql::Database::Options options;
    // A statement that finds the database locked by another connection waits up to this long
    // before it fails.
    options.busyTimeout = std::chrono::seconds(10);
    // No commit waits for the disk. What the server sent asks for no sync
    // of its own (the server keeps it, and the next round fetches it again);
    // the user's own writes ask the log's thread for one at once
    // (Store::write), which takes everything before them along.
    options.syncEachCommit = false;
    if (QueryProfile::enabled())
        options.statementTimer = [](std::chrono::nanoseconds duration, QByteArrayView) { QueryProfile::add(duration); };
    return sql::Database(*path, options);
}

std::optional<QString> Store::meta(const QString& key) const
{
    return read([&](sql::Handle& h) { return meta(key, h); });
}

std::optional<QString> Store::meta(const QString& key, sql::Handle& h)
{
    const auto row = h.queryOne(StoreStatements::metaValue(), {key});
    if (!row)
        return std::nullopt;
    return row->text(QStringLiteral("value"));
}

void Store::setMeta(const QString& key, const std::optional<QString>& value)
{
    write([&](sql::Handle& h) { setMeta(key, value, h); });
}

void Store::setMeta(const QString& key, const std::optional<QString>& value, sql::Handle& h)
{
    // None is stored as the absence of a row, which meta reads back as none.
    if (value)
        h.execute(QStringLiteral("INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)"), {key, *value});
    else
        h.execute(QStringLiteral("DELETE FROM meta WHERE key = ?"), {key});
}

std::optional<QString> Store::currentUserID() const
{
    return meta(QStringLiteral("user_id"));
}

std::optional<std::int64_t> Store::revision(EntityType type, const QString& id) const
{
    return read([&](sql::Handle& h) { return revision(type, id, h); });
}

std::optional<std::int64_t> Store::revision(EntityType type, const QString& id, sql::Handle& h)
{
    // The table name comes from the closed set of entity types, never from input.
    const auto row = h.queryOne(QStringLiteral("SELECT revision FROM ") + type.table() + QStringLiteral(" WHERE id = ?"),
                                {id});
    // None means that there is no such row, which differs from a row whose revision is 0.
    if (!row)
        return std::nullopt;
    return row->integer(QStringLiteral("revision"));
}

StoreObserver Store::observe(std::function<void()> handler)
{
    return StoreObserver(db_.observe(std::move(handler)));
}

// Gives each record of the kinds below as JSON, under its kind and id joined by a slash, so that
// equal ids of two kinds do not overwrite each other.
Store::Snapshot Store::snapshot() const
{
    // Only kinds named here are read: a new entity type stays out of snapshots, without any error,
    // until it is added.
    static const EntityType kinds[] = {
        EntityType::list,       EntityType::listMembership, EntityType::task,        EntityType::privateFolder,
        EntityType::sharedFolder, EntityType::folderMembership, EntityType::user,    EntityType::listPreference,
        EntityType::setting,    EntityType::reminder,       EntityType::readMarker,  EntityType::note,
        EntityType::comment,    EntityType::file,           EntityType::subtask,     EntityType::itemLink,
        EntityType::link,       EntityType::page,
    };
    return read([](sql::Handle& h) {
        Snapshot out;
        for (EntityType kind : kinds) {
            // Calls the lambda with the record type that belongs to the kind, so one body serves
            // them all.
            withRecordType(kind, [&]<class R>(std::type_identity<R>) {
                for (const R& record : fetchAll<R>(h)) {
                    JSONValue::Object object = record.json();
                    // Without these fields, records that differ only in them look the same in two
                    // snapshots.
                    for (const char* dropped : {"revision", "updated_at", "body"})
                        object.erase(QString::fromLatin1(dropped));
                    out.insert_or_assign(kind.rawValue() + QLatin1Char('/') + record.id, JSONValue(std::move(object)));
                }
            });
        }
        return out;
    });
}

} // namespace tf
