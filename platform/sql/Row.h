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

    const Value& at(int index) const;
    const Value& value(const QString& column) const;
    bool isNull(const QString& column) const { return value(column).isNull(); }

    std::int64_t integer(const QString& column) const;
    std::optional<std::int64_t> optionalInteger(const QString& column) const;
    double real(const QString& column) const; // an INTEGER reads as its value
    bool boolean(const QString& column) const;
    std::optional<bool> optionalBoolean(const QString& column) const;
    QString text(const QString& column) const;
    std::optional<QString> optionalText(const QString& column) const;
    QByteArray blob(const QString& column) const;
    std::optional<QByteArray> optionalBlob(const QString& column) const;

private:
    [[noreturn]] void fail(const QString& column, const char* wanted, const Value& got) const;

    std::shared_ptr<const Columns> columns_;
    std::vector<Value> values_;
};

} // namespace tf::sql
