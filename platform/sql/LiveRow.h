#pragma once

#include "platform/sql/RepeatedTexts.h"
#include "platform/sql/Row.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

struct sqlite3_stmt;
struct sqlite3_value;

namespace tf::sql {

// The current row of a running statement, read in place: a reader of many
// rows that turns each into a record of its own builds no Row of values in
// between. The getters are as strict as Row's and fail with the same errors.
// Valid only during the call it is handed to.
class LiveRow {
public:
    LiveRow(sqlite3_stmt* stmt, std::shared_ptr<const Columns> columns);

    const Columns& columns() const { return *columns_; }
    int columnCount() const { return static_cast<int>(columns_->names().size()); }
    // The index of the column; throws SqlError (SQLITE_MISMATCH) when there is none.
    int indexOf(const QString& column) const;

    bool isNull(int index) const;
    std::int64_t integer(int index) const;
    bool boolean(int index) const;
    QString text(int index) const;
    // None for NULL; the value is looked up once, not once to test it and
    // again to read it.
    std::optional<std::int64_t> optionalInteger(int index) const;
    std::optional<bool> optionalBoolean(int index) const;
    std::optional<QString> optionalText(int index) const;
    std::optional<QByteArray> optionalBlob(int index) const;
    // A text's UTF-8 bytes as stored, for comparing without converting;
    // valid only until the row moves on. As strict as text().
    QByteArrayView utf8(int index) const;
    QByteArray blob(int index) const;

private:
    // The column's value in the current row, which every accessor reads
    // through: the column is looked up once rather than once per call. SQLite
    // leaves such a value unguarded by the connection's mutex, which is safe
    // as a connection is used by one thread at a time. Throws SqlError
    // (SQLITE_RANGE) for an index outside the row.
    sqlite3_value* value(int index) const;
    static Value::Kind kind(sqlite3_value* value);
    [[noreturn]] void fail(int index, sqlite3_value* value, const char* wanted) const;
    std::int64_t integerOf(int index, sqlite3_value* value) const;
    bool booleanOf(int index, sqlite3_value* value) const;
    QString textOf(int index, sqlite3_value* value) const;
    QByteArray blobOf(int index, sqlite3_value* value) const;

    sqlite3_stmt* stmt_;
    std::shared_ptr<const Columns> columns_;
    mutable RepeatedTexts texts_;
};

} // namespace tf::sql
