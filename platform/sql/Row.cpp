#include "platform/sql/Row.h"

#include "platform/sql/SqlError.h"

#include <sqlite3.h>

namespace tf::sql {

Columns::Columns(QStringList names) : names_(std::move(names))
{
    for (int i = names_.size() - 1; i >= 0; --i)
        index_.insert(names_[i], i);
}

Row::Row(std::shared_ptr<const Columns> columns, std::vector<Value> values)
    : columns_(std::move(columns)), values_(std::move(values))
{
}

const Value& Row::at(int index) const
{
    if (index < 0 || index >= columnCount())
        throw SqlError(SQLITE_RANGE, QStringLiteral("no column number %1 in the row").arg(index));
    return values_[static_cast<std::size_t>(index)];
}

const Value& Row::value(const QString& column) const
{
    const int index = columns_->indexOf(column);
    if (index < 0)
        throw SqlError(SQLITE_MISMATCH, QStringLiteral("no column \"%1\" in the row").arg(column));
    return values_[static_cast<std::size_t>(index)];
}

void Row::fail(const QString& column, const char* wanted, const Value& got) const
{
    throw SqlError(SQLITE_MISMATCH,
                   QStringLiteral("column \"%1\" holds %2 where %3 is expected")
                       .arg(column, QString::fromLatin1(Value::kindName(got.kind())), QString::fromLatin1(wanted)));
}

std::optional<std::int64_t> Row::optionalInteger(const QString& column) const
{
    const Value& v = value(column);
    if (v.isNull())
        return std::nullopt;
    if (const auto* n = v.integer())
        return *n;
    fail(column, "INTEGER", v);
}

std::int64_t Row::integer(const QString& column) const
{
    const auto n = optionalInteger(column);
    if (!n)
        fail(column, "INTEGER", value(column));
    return *n;
}

double Row::real(const QString& column) const
{
    const Value& v = value(column);
    if (const auto* d = v.real())
        return *d;
    if (const auto* n = v.integer())
        return static_cast<double>(*n);
    fail(column, "REAL", v);
}

std::optional<bool> Row::optionalBoolean(const QString& column) const
{
    const auto n = optionalInteger(column);
    if (!n)
        return std::nullopt;
    if (*n != 0 && *n != 1)
        throw SqlError(SQLITE_MISMATCH,
                       QStringLiteral("column \"%1\" holds %2 where a boolean (0 or 1) is expected").arg(column).arg(*n));
    return *n == 1;
}

bool Row::boolean(const QString& column) const
{
    const auto b = optionalBoolean(column);
    if (!b)
        fail(column, "a boolean", value(column));
    return *b;
}

std::optional<QString> Row::optionalText(const QString& column) const
{
    const Value& v = value(column);
    if (v.isNull())
        return std::nullopt;
    if (const auto* s = v.text())
        return *s;
    fail(column, "TEXT", v);
}

QString Row::text(const QString& column) const
{
    auto s = optionalText(column);
    if (!s)
        fail(column, "TEXT", value(column));
    return std::move(*s);
}

std::optional<QByteArray> Row::optionalBlob(const QString& column) const
{
    const Value& v = value(column);
    if (v.isNull())
        return std::nullopt;
    if (const auto* b = v.blob())
        return *b;
    fail(column, "BLOB", v);
}

QByteArray Row::blob(const QString& column) const
{
    auto b = optionalBlob(column);
    if (!b)
        fail(column, "BLOB", value(column));
    return std::move(*b);
}

} // namespace tf::sql
