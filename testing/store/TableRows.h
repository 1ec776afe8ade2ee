#pragma once

// Direct looks at a store's tables for the tests (test code only): counts,
// ids, raw rows the system itself never writes, columns set by hand, and
// writes made to fail. Table and column names come from the tests, never
// from input.

#include "core/store/Store.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace tf::testing {

inline std::int64_t countOf(sql::Handle& h, const QString& sql, const sql::Arguments& arguments = {})
{
    return *h.scalar(sql, arguments)->integer();
}

// The rows of a table; of those whose column holds the value; of those
// whose column does not.
inline std::int64_t rowsOf(sql::Handle& h, const QString& table)
{
    return countOf(h, QStringLiteral("SELECT COUNT(*) FROM ") + table);
}
inline std::int64_t rowsOf(Store& store, const QString& table)
{
    return store.read([&](sql::Handle& h) { return rowsOf(h, table); });
}
inline std::int64_t rowsWhere(Store& store, const QString& table, const QString& column, const sql::Value& value)
{
    return store.read([&](sql::Handle& h) {
        return countOf(h, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, column), {value});
    });
}
inline std::int64_t rowsWhereNot(Store& store, const QString& table, const QString& column, const sql::Value& value)
{
    return store.read([&](sql::Handle& h) {
        return countOf(h, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 <> ?").arg(table, column), {value});
    });
}
// The rows whose column is NULL, or with `null` false those whose column is not.
inline std::int64_t rowsWhereNull(Store& store, const QString& table, const QString& column, bool null = true)
{
    return store.read([&](sql::Handle& h) {
        return countOf(h, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS %3NULL")
                              .arg(table, column, null ? QString() : QStringLiteral("NOT ")));
    });
}

// The ids of a table, sorted.
inline QStringList idsOf(Store& store, const QString& table)
{
    QStringList found = store.read([&](sql::Handle& h) {
        QStringList all;
        for (const sql::Row& r : h.query(QStringLiteral("SELECT id FROM ") + table))
            all.append(r.text(QStringLiteral("id")));
        return all;
    });
    std::sort(found.begin(), found.end());
    return found;
}

// Every row's id and revision.
inline std::vector<std::pair<QString, std::int64_t>> revisionsOf(Store& store, const QString& table)
{
    return store.read([&](sql::Handle& h) {
        std::vector<std::pair<QString, std::int64_t>> all;
        for (const sql::Row& row : h.query(QStringLiteral("SELECT id, revision FROM ") + table))
            all.emplace_back(row.text(QStringLiteral("id")), row.integer(QStringLiteral("revision")));
        return all;
    });
}

inline void clearTables(sql::Handle& h, const QStringList& tables)
{
    for (const QString& table : tables)
        h.execute(QStringLiteral("DELETE FROM ") + table);
}
inline void clearTables(Store& store, const QStringList& tables)
{
    store.write([&](sql::Handle& h) { clearTables(h, tables); });
}
inline void deleteRowsWhere(Store& store, const QString& table, const QString& column, const QString& value)
{
    store.write([&](sql::Handle& h) { h.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, column), {value}); });
}

// One column of one row by id, or of every row, set past the record types.
inline void setColumn(sql::Handle& h, const QString& table, const QString& id, const QString& column,
                      const sql::Value& value)
{
    h.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE id = ?").arg(table, column), {value, id});
}
inline void setColumn(Store& store, const QString& table, const QString& id, const QString& column,
                      const sql::Value& value)
{
    store.write([&](sql::Handle& h) { setColumn(h, table, id, column, value); });
}
inline void setColumnOfEveryRow(Store& store, const QString& table, const QString& column, const sql::Value& value)
{
    store.write([&](sql::Handle& h) { h.execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, column), {value}); });
}

// A queue row with any words, also ones the system never writes.
inline void putRawPending(sql::Handle& h, const QString& type, const QString& id, const QString& kind,
                          std::int64_t generation, std::int64_t seq)
{
    h.execute(QStringLiteral("INSERT INTO pending (entity_type, entity_id, kind, generation, seq) VALUES (?, ?, ?, ?, ?)"),
              {type, id, kind, generation, seq});
}
// An undo entry whose object is any text, with no queued change before it.
inline void putRawUndo(Store& store, const QString& type, const QString& id, const QString& object)
{
    store.write([&](sql::Handle& h) {
        h.execute(QStringLiteral("INSERT INTO undo_log (entity_type, entity_id, object) VALUES (?, ?, ?)"),
                  {type, id, object});
    });
}
// The prior kind of the entity's undo entry; none without an entry.
inline std::optional<sql::Value> undoPriorPending(Store& store, const QString& id)
{
    return store.read(
        [&](sql::Handle& h) { return h.scalar(QStringLiteral("SELECT prior_pending FROM undo_log WHERE entity_id = ?"), {id}); });
}

// The table swapped for one with nothing but an id column, so that every
// statement naming another of its columns fails.
inline void breakTable(sql::Handle& h, const QString& table)
{
    h.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %1_away").arg(table));
    h.execute(QStringLiteral("CREATE TABLE %1 (id TEXT PRIMARY KEY)").arg(table));
}

// Inserts into the table, or updates of it (of the row `onlyID` alone when
// given), fail with the message until allowed again: a full disk or a
// broken row where the test needs one.
inline void failWrites(Store& store, const QString& event, const QString& table, const QString& message,
                       const std::optional<QString>& onlyID)
{
    const QString when = onlyID ? QStringLiteral("WHEN OLD.id = '%1' ").arg(*onlyID) : QString();
    store.write([&](sql::Handle& h) {
        h.execute(QStringLiteral("CREATE TRIGGER fail_%1_%2 BEFORE %1 ON %2 %3BEGIN SELECT RAISE(ABORT, '%4'); END")
                      .arg(event, table, when, message));
    });
}
// Inserts or updates (`event`) of the rows whose new `column` holds `value`
// fail with the message: a write that breaks midway through a batch.
inline void failWritesWhere(Store& store, const QString& event, const QString& table, const QString& column,
                            const QString& value, const QString& message)
{
    store.write([&](sql::Handle& h) {
        h.execute(QStringLiteral("CREATE TRIGGER fail_%1_%2 BEFORE %1 ON %2 WHEN NEW.%3 = '%4' "
                                 "BEGIN SELECT RAISE(ABORT, '%5'); END")
                      .arg(event, table, column, value, message));
    });
}
inline void failInserts(Store& store, const QString& table, const QString& message)
{
    failWrites(store, QStringLiteral("INSERT"), table, message, std::nullopt);
}
inline void failUpdates(Store& store, const QString& table, const QString& message,
                        const std::optional<QString>& onlyID = std::nullopt)
{
    failWrites(store, QStringLiteral("UPDATE"), table, message, onlyID);
}
inline void allowUpdates(Store& store, const QString& table)
{
    store.write([&](sql::Handle& h) { h.execute(QStringLiteral("DROP TRIGGER fail_UPDATE_%1").arg(table)); });
}

} // namespace tf::testing
