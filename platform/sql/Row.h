#pragma once

#include "platform/sql/Value.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tf::sql {

class Statement;

// The column names of one result, shared by all its rows.
class Columns {
public:
    explicit Columns(QStringList names);
    const QStringList& names() const { return names_; }
    // Index of the first column with that name, or -1.
    int indexOf(const QString& name) const { return index_.value(name, -1); }

private:
    QStringList names_;
    QHash<QString, int> index_;
};

// One result row, read by column name. The typed getters are strict: a value
// of another SQLite type, a NULL where a value is required, an unknown column
// or a boolean other than 0 and 1 throws SqlError (SQLITE_MISMATCH) naming
// the column.
class Row {
public:
    Row(std::shared_ptr<const Columns> columns, std::vector<Value> values);

    int columnCount() const { return static_cast<int>(values_.size()); }
    const QStringList& columnNames() const { return columns_->names(); }
    bool has(const QString& column) const { return columns_->indexOf(column) >= 0; }
    // Rows of one result share their columns; a reader of many rows looks up
    // the names once and reads by index.
    const Columns& columns() const { return *columns_; }
    // The index of the column; throws SqlError (SQLITE_MISMATCH) when there is none.
    int indexOf(const QString& column) const;

    const Value& at(int index) const;
    const Value& value(const QString& column) const;
    bool isNull(const QString& column) const { return value(column).isNull(); }
    bool isNull(int index) const { return at(index).isNull(); }

    std::int64_t integer(const QString& column) const { return integer(indexOf(column)); }
    std::optional<std::int64_t> optionalInteger(const QString& column) const { return optionalInteger(indexOf(column)); }
    double real(const QString& column) const; // an INTEGER reads as its value
    bool boolean(const QString& column) const { return boolean(indexOf(column)); }
    std::optional<bool> optionalBoolean(const QString& column) const { return optionalBoolean(indexOf(column)); }
    QString text(const QString& column) const { return text(indexOf(column)); }
    std::optional<QString> optionalText(const QString& column) const { return optionalText(indexOf(column)); }
    QByteArray blob(const QString& column) const { return blob(indexOf(column)); }
    std::optional<QByteArray> optionalBlob(const QString& column) const { return optionalBlob(indexOf(column)); }

    // The same by column index.
    std::int64_t integer(int index) const;
    std::optional<std::int64_t> optionalInteger(int index) const;
    bool boolean(int index) const;
    std::optional<bool> optionalBoolean(int index) const;
    QString text(int index) const;
    std::optional<QString> optionalText(int index) const;
    QByteArray blob(int index) const;
    std::optional<QByteArray> optionalBlob(int index) const;

    // The texts of the getters' errors, shared with readers of rows in place.
    static QString noColumnMessage(const QString& column);
    static QString noColumnNumberMessage(int index);
    static QString mismatchMessage(const QString& column, Value::Kind got, const char* wanted);
    static QString notBooleanMessage(const QString& column, std::int64_t value);

private:
    friend class Statement;
    [[noreturn]] void fail(int index, const char* wanted, const Value& got) const;

    std::shared_ptr<const Columns> columns_;
    std::vector<Value> values_;
};

} // namespace tf::sql
