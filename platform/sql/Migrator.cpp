/*
 * Brings a database up to the registered list of schema steps by comparing that list with the
 * identifiers stored in a table. run() reads the table first, refuses identifiers it does not
 * know, then executes the missing steps in registration order. A step and the row that records it
 * go into one write call, so they are kept or undone together. Progress lives in the database
 * alone: a Migrator holds only its steps and can run against several databases.
 */
#include "platform/sql/Migrator.h"

#include "platform/sql/MigrationError.h"

#include <sqlite3.h>

#include <QSet>

#include <algorithm>

namespace tf::sql {

const QString Migrator::recordTable = QStringLiteral("migrations");

namespace {

// Made inside each step's own transaction, so that a step that fails on a
// file that is not ours leaves that file exactly as it was.
void ensureRecordTable(Handle& h)
{
    h.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (identifier TEXT PRIMARY KEY NOT NULL)")
                  .arg(Migrator::recordTable));
}

QStringList readApplied(Handle& h)
{
    QStringList ids;
    // rowid grows with each insert here, so it gives the order of application, not the text order
    // of the identifiers.
    const QString sql = QStringLiteral("SELECT identifier FROM %1 ORDER BY rowid").arg(Migrator::recordTable);
    for (const Row& row : h.query(sql))
        ids.append(row.text(QStringLiteral("identifier")));
    return ids;
}

} // namespace

void Migrator::add(const QString& identifier, Step step)
{
    if (identifiers().contains(identifier))
        throw SqlError(SQLITE_MISUSE, QStringLiteral("schema step \"%1\" registered twice").arg(identifier));
    steps_.push_back(Entry{identifier, std::move(step)});
}

QStringList Migrator::identifiers() const
{
    QStringList ids;
    for (const auto& entry : steps_)
        ids.append(entry.identifier);
    return ids;
}

Migrator Migrator::prefix(qsizetype count) const
{
    Migrator older;
    // Clamps count to the list: with three steps, -1 gives 0 and 99 gives 3.
    const auto n = std::min(static_cast<std::size_t>(std::max<qsizetype>(count, 0)), steps_.size());
    older.steps_.assign(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(n));
    return older;
}

QStringList Migrator::applied(Database& db)
{
    return db.read([](Handle& h) {
        // A database that was never migrated has no such table; it counts as nothing applied, and
        // reading does not create it.
        if (h.columns(Migrator::recordTable).isEmpty())
            return QStringList();
        return readApplied(h);
    });
}

QStringList Migrator::run(Database& db) const
{
    const QStringList done = applied(db);
    const QStringList known = identifiers();
    for (const QString& id : done) {
        if (!known.contains(id))
            throw MigrationError(MigrationError::Reason::UnknownSteps, id, SQLITE_ERROR,
                                 QStringLiteral("unknown schema step"));
    }

    const QSet<QString> doneSet(done.begin(), done.end());
    QStringList appliedNow;
    const QString record = QStringLiteral("INSERT INTO %1 (identifier) VALUES (?)").arg(recordTable);
    for (const auto& entry : steps_) {
        if (doneSet.contains(entry.identifier))
            continue;
        try {
            db.write([&](Handle& h) {
                ensureRecordTable(h);
                entry.step(h);
                h.execute(record, {entry.identifier});
            });
        } catch (const SqlError& e) {
            // Caught before std::exception so that the SQLite code and message survive; other
            // exceptions get the general SQLITE_ERROR.
            throw MigrationError(MigrationError::Reason::StepFailed, entry.identifier, e.code(), e.message());
        } catch (const std::exception& e) {
            throw MigrationError(MigrationError::Reason::StepFailed, entry.identifier, SQLITE_ERROR,
                                 QString::fromUtf8(e.what()));
        }
        appliedNow.append(entry.identifier);
    }
    return appliedNow;
}

} // namespace tf::sql
