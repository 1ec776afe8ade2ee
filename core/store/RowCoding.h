#pragma once

// Row coding of records, driven by each record's field table: a field's key
// is its column; text, integers and booleans map to TEXT, INTEGER and 0/1,
// bytes to a BLOB, lists (of texts or of nested objects) to their compact
// JSON text with sorted keys; an absent optional field is NULL. Columns of the
// table that the record has no field for are ignored when read; those the
// store derives from the fields are written with them (DerivedColumns).

#include "core/model/records/EntityType.h"
#include "core/model/values/JSONValue.h"
#include "core/model/records/RecordCoding.h"
#include "platform/sql/Handle.h"
#include "platform/sql/LiveRow.h"
#include "platform/sql/Row.h"
#include "platform/sql/SqlError.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <optional>
#include <type_traits>
#include <vector>

namespace tf {
struct TaskRecord;
}

namespace tf::RowCoding {

template <class R>
QString tableName()
{
    if constexpr (requires { R::entityType; })
        return EntityType(R::entityType).table();
    else
        return R::tableName;
}

namespace detail {

[[noreturn]] void fail(const QString& table, const QString& message);
QString jsonText(const JSONValue& value);

JSONValue parseColumnJSON(const QString& text, const QString& key);

bool updateChanged(sql::Handle& h, const QString& table, const QStringList& names,
                   const std::vector<sql::Value>& fieldValues, const QString& id);

template <class T, class RowType>
T read(const RowType& row, int index, const QString& key)
{
    if constexpr (std::is_same_v<T, QString>)
        return row.text(index);
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return row.integer(index);
    else if constexpr (std::is_same_v<T, bool>)
        return row.boolean(index);
    else if constexpr (std::is_same_v<T, QByteArray>)
        return row.blob(index);
    else
        return RecordCoding::fromJSON<T>(parseColumnJSON(row.text(index), key), key);
}

// NULL as none, the value looked up once.
template <class T, class RowType>
std::optional<T> readOptional(const RowType& row, int index, const QString& key)
{
    if constexpr (std::is_same_v<T, QString>) {
        return row.optionalText(index);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return row.optionalInteger(index);
    } else if constexpr (std::is_same_v<T, bool>) {
        return row.optionalBoolean(index);
    } else if constexpr (std::is_same_v<T, QByteArray>) {
        return row.optionalBlob(index);
    } else {
        const std::optional<QString> text = row.optionalText(index);
        if (!text)
            return std::nullopt;
        return RecordCoding::fromJSON<T>(parseColumnJSON(*text, key), key);
    }
}

template <class T>
sql::Value write(const T& value)
{
    if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, bool> || std::is_same_v<T, QByteArray>)
        return sql::Value(value);
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return sql::Value(static_cast<long long>(value));
    else
        return sql::Value(jsonText(RecordCoding::jsonValue(value)));
}

} // namespace detail

// Where each field's column stands in the rows of one result, in field
// order; a column the rows lack fails when it is read.
template <class R>
class ColumnIndexes {
public:
    explicit ColumnIndexes(const sql::Columns& columns) : columns_(&columns)
    {
        RecordCoding::forEachField<R>([&](const auto&, const QString& key) { indexes_.push_back(columns.indexOf(key)); });
    }
    template <class RowType>
    bool fits(const RowType& row) const
    {
        return &row.columns() == columns_;
    }
    int operator[](std::size_t field) const { return indexes_[field]; }

private:
    const sql::Columns* columns_;
    std::vector<int> indexes_;
};

// Reads a record from a row (a Row, or a LiveRow read in place) that has a
// column for every field, into `record` as it stands, each field written
// over. A value that does not fit its field throws SqlError
// (SQLITE_MISMATCH) naming the table and the column; the record is then
// partly written.
template <class R, class RowType>
void decodeInto(const RowType& row, const ColumnIndexes<R>& indexes, R& record)
{
    try {
        std::size_t field = 0;
        RecordCoding::forEachField<R>([&](const auto& f, const QString& key) {
            using F = std::decay_t<decltype(f)>;
            const int index = indexes[field++];
            if (index < 0)
                row.indexOf(key); // throws: no such column
            if constexpr (F::isOptional) {
                f.get(record) = detail::readOptional<typename F::Stored>(row, index, key);
            } else {
                f.get(record) = detail::read<typename F::Stored>(row, index, key);
            }
        });
    } catch (const sql::SqlError& e) {
        detail::fail(tableName<R>(), e.sqliteMessage());
    } catch (const TfError& e) {
        detail::fail(tableName<R>(), e.message());
    }
}

// The record of a row, as decodeInto reads it; nothing is partly read.
template <class R, class RowType>
R decode(const RowType& row, const ColumnIndexes<R>& indexes)
{
    R record;
    decodeInto(row, indexes, record);
    return record;
}

template <class R>
R decode(const sql::Row& row)
{
    return decode<R>(row, ColumnIndexes<R>(row.columns()));
}

// The records of a query, decoded as the rows are read; room for `expected`
// of them is made first, so that a long read moves none as it grows.
template <class R>
std::vector<R> queryAll(sql::Handle& h, const QString& sql, const sql::Arguments& arguments = {},
    std::size_t expected = 0)
{
    std::vector<R> out;
    out.reserve(expected);
    std::optional<ColumnIndexes<R>> indexes;
    h.eachInPlace(sql, arguments, [&](const sql::LiveRow& row) {
        if (!indexes || !indexes->fits(row))
            indexes.emplace(row.columns());
        // Read where it stays: a long read moves no record once decoded.
        decodeInto(row, *indexes, out.emplace_back());
    });
    return out;
}

// The records of a query whose last column is each row's place (the key of
// the JSON array of ids it walks), in that order. Its loop over the array
// mostly gives them so already, where an ORDER BY would pass every whole
// row through a sorter; they are put in order here only where they came
// otherwise.
template <class R>
std::vector<R> queryAllInPlaces(sql::Handle& h, const QString& sql, const sql::Arguments& arguments = {},
    std::size_t expected = 0)
{
    std::vector<R> out;
    out.reserve(expected);
    std::vector<std::int64_t> places;
    places.reserve(expected);
    std::optional<ColumnIndexes<R>> indexes;
    h.eachInPlace(sql, arguments, [&](const sql::LiveRow& row) {
        if (!indexes || !indexes->fits(row))
            indexes.emplace(row.columns());
        decodeInto(row, *indexes, out.emplace_back());
        places.push_back(row.integer(row.columnCount() - 1));
    });
    if (std::is_sorted(places.begin(), places.end()))
        return out;
    std::vector<std::size_t> order(out.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return places[a] < places[b]; });
    std::vector<R> sorted;
    sorted.reserve(out.size());
    for (const std::size_t i : order)
        sorted.push_back(std::move(out[i]));
    return sorted;
}

// Every row as a record; the column names are looked up once per result.
template <class R>
std::vector<R> decodeAll(const std::vector<sql::Row>& rows)
{
    std::vector<R> out;
    out.reserve(rows.size());
    std::optional<ColumnIndexes<R>> indexes;
    for (const sql::Row& row : rows) {
        if (!indexes || !indexes->fits(row))
            indexes.emplace(row.columns());
        out.push_back(decode<R>(row, *indexes));
    }
    return out;
}

// Columns a table holds beyond its record's fields, which the store derives
// from them on every write: none, unless a specialization names them.
template <class R>
struct DerivedColumns {
    static QStringList names() { return {}; }
    static void append(const R&, std::vector<sql::Value>&) {}
};

// A to-do's "title_key": its title lower-cased and composed where the title
// or the id lies outside ASCII or holds a NUL, else none. SQLite alone
// cannot order those, and a function of the program's own in an index would
// keep every other program that opens the file from writing it.
template <>
struct DerivedColumns<TaskRecord> {
    static QStringList names();
    static void append(const TaskRecord& task, std::vector<sql::Value>& out);
};

// The record's column values, in field order, then its derived columns'.
template <class R>
std::vector<sql::Value> values(const R& record)
{
    std::vector<sql::Value> out;
    RecordCoding::forEachField<R>([&](const auto& f, const QString&) {
        using F = std::decay_t<decltype(f)>;
        const auto& value = f.get(record);
        if constexpr (F::isOptional)
            out.push_back(value ? detail::write(*value) : sql::Value());
        else
            out.push_back(detail::write(value));
    });
    DerivedColumns<R>::append(record, out);
    return out;
}

// The columns of the record's fields, in field order, then its derived ones.
template <class R>
const QStringList& columns()
{
    static const QStringList cached = [] {
        QStringList out;
        RecordCoding::forEachField<R>([&](const auto&, const QString& key) { out.append(key); });
        out.append(DerivedColumns<R>::names());
        return out;
    }();
    return cached;
}

// "INSERT INTO <table> (<columns>) VALUES (?, ...)".
template <class R>
const QString& insertStatement()
{
    static const QString cached = [] {
        QStringList marks;
        for (qsizetype i = 0; i < columns<R>().size(); ++i)
            marks.append(QStringLiteral("?"));
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(tableName<R>(), columns<R>().join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }();
    return cached;
}

// "SELECT * FROM <table>", and the same for the row with a given id.
template <class R>
const QString& selectAllStatement()
{
    static const QString cached = QStringLiteral("SELECT * FROM %1").arg(tableName<R>());
    return cached;
}

template <class R>
const QString& selectByIDStatement()
{
    static const QString cached = QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(tableName<R>());
    return cached;
}

// The newer-copy rule's answer to a stored row of the same id: every
// column written over a copy that is stale (negative or no revision) or
// older; nothing when the stored copy is as new.
template <class R>
QString newerCopyConflictClause()
{
    const QString table = tableName<R>();
    QStringList assignments;
    for (const QString& column : columns<R>()) {
        if (column != QLatin1String("id"))
            assignments.append(QStringLiteral("%1 = excluded.%1").arg(column));
    }
    return QStringLiteral("ON CONFLICT (id) DO UPDATE SET %2 "
                          "WHERE %1.revision IS NULL OR %1.revision < 0 OR %1.revision < excluded.revision")
        .arg(table, assignments.join(QStringLiteral(", ")));
}

// The newer-copy rule as one statement: the record's values in field order,
// then its entity type and id for the queue. Inserts the row when its id is
// new; writes every column over a stored copy that is stale (negative or no
// revision) or older; does nothing when the stored copy is as new, or when
// a change of the record is queued. The search triggers compare the indexed
// text, so a rewrite that keeps it leaves the index alone.
template <class R>
const QString& upsertIfNewerStatement()
{
    static const QString cached = [] {
        const QStringList marks(columns<R>().size(), QStringLiteral("?"));
        return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 WHERE NOT EXISTS "
                              "(SELECT 1 FROM pending WHERE entity_type = ? AND entity_id = ?) %4")
            .arg(tableName<R>(), columns<R>().join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")),
                 newerCopyConflictClause<R>());
    }();
    return cached;
}

// The same rule for `rows` records in one statement, their values one after
// another and the entity type last.
template <class R>
QString upsertManyIfNewerStatement(int rows)
{
    const QStringList& names = columns<R>();
    QStringList picked;
    QString idColumn;
    for (qsizetype c = 0; c < names.size(); ++c) {
        picked.append(QStringLiteral("v.column%1").arg(c + 1));
        if (names[c] == QLatin1String("id"))
            idColumn = picked.last();
    }
    const QString row = QStringLiteral("(") + QStringList(names.size(), QStringLiteral("?")).join(u',') + u')';
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM (VALUES %4) AS v WHERE NOT EXISTS "
                          "(SELECT 1 FROM pending WHERE entity_type = ? AND entity_id = %5) %6")
        .arg(tableName<R>(), names.join(QStringLiteral(", ")), picked.join(QStringLiteral(", ")),
             QStringList(rows, row).join(u','), idColumn, newerCopyConflictClause<R>());
}

// Sets the columns of the record's fields that the table has, `id` aside,
// whose stored value differs, on the row with the record's id; false when no
// row has that id. A column that keeps its value is left out of the
// statement, so the triggers and indexes on it do not run: a completion
// never rewrites the title's search entry. Columns neither of its fields nor
// derived from them keep their values.
template <class R>
bool update(sql::Handle& h, const R& record)
{
    return detail::updateChanged(h, tableName<R>(), columns<R>(), values(record), record.id);
}

// Inserts the record as a new row; an existing id fails on the primary key.
template <class R>
void insert(sql::Handle& h, const R& record)
{
    h.execute(insertStatement<R>(), sql::Arguments(values(record)));
}

} // namespace tf::RowCoding
