/*
 * Reads typed values out of one result row and turns a wrong type, name or index into an SqlError.
 * A name is first resolved to an index, and reading goes on from there. Where a type has an
 * optional and a required getter, the optional one does the type check and the required one adds
 * only the refusal of NULL, so a rule changed in the first holds for both.
 */
#include "platform/sql/Row.h"

#include "platform/sql/SqlError.h"

#include <sqlite3.h>

namespace tf::sql {

Columns::Columns(QStringList names) : names_(std::move(names))
{
    // Backwards, because insert() replaces an earlier entry: for the names a, b, a the index of a
    // is set to 2 and then to 0, so the first column wins.
    for (int i = names_.size() - 1; i >= 0; --i)
        index_.insert(names_[i], i);
}

Row::Row(std::shared_ptr<const Columns> columns, std::vector<Value> values)
    : columns_(std::move(columns)), values_(std::move(values))
{
}

QString Row::noColumnMessage(const QString& column)
{
    return QStringLiteral("no column \"%1\" in the row").arg(column);
}

QString Row::noColumnNumberMessage(int index)
{
    return QStringLiteral("no column number %1 in the row").arg(index);
}

QString Row::mismatchMessage(const QString& column, Value::Kind got, const char* wanted)
{
    return QStringLiteral("column \"%1\" holds %2 where %3 is expected")
        .arg(column, QString::fromLatin1(Value::kindName(got)), QString::fromLatin1(wanted));
}

QString Row::notBooleanMessage(const QString& column, std::int64_t value)
{
    return QStringLiteral("column \"%1\" holds %2 where a boolean (0 or 1) is expected").arg(column).arg(value);
}

const Value& Row::at(int index) const
{
    // A bad index gives SQLITE_RANGE, unlike an unknown name, which gives SQLITE_MISMATCH.
    if (index < 0 || index >= columnCount())
        throw SqlError(SQLITE_RANGE, noColumnNumberMessage(index));
    return values_[static_cast<std::size_t>(index)];
}

int Row::indexOf(const QString& column) const
{
    const int index = columns_->indexOf(column);
    if (index < 0)
        throw SqlError(SQLITE_MISMATCH, noColumnMessage(column));
    return index;
}

const Value& Row::value(const QString& column) const
{
    return values_[static_cast<std::size_t>(indexOf(column))];
}

void Row::fail(int index, const char* wanted, const Value& got) const
{
    throw SqlError(SQLITE_MISMATCH, mismatchMessage(columns_->names().value(index), got.kind(), wanted));
}

std::optional<std::int64_t> Row::optionalInteger(int index) const
{
    const Value& v = at(index);
    if (v.isNull())
        return std::nullopt;
    // The typed accessor gives null for a value of another kind; fail() never returns, so no value
    // is needed after it.
    if (const auto* n = v.integer())
        return *n;
    fail(index, "INTEGER", v);
}

std::int64_t Row::integer(int index) const
{
    const auto n = optionalInteger(index);
    if (!n)
        fail(index, "INTEGER", at(index));
    return *n;
}

double Row::real(const QString& column) const
{
    const int index = indexOf(column);
    const Value& v = at(index);
    if (const auto* d = v.real())
        return *d;
    // An INTEGER 3 is read as 3.0; whole numbers beyond 2^53 may be rounded.
    if (const auto* n = v.integer())
        return static_cast<double>(*n);
    fail(index, "REAL", v);
}

std::optional<bool> Row::optionalBoolean(int index) const
{
    const auto n = optionalInteger(index);
    if (!n)
        return std::nullopt;
    // 0 gives false, 1 gives true, and 2 throws even though its type fits.
    if (*n != 0 && *n != 1)
        throw SqlError(SQLITE_MISMATCH, notBooleanMessage(columns_->names().value(index), *n));
    return *n == 1;
}

bool Row::boolean(int index) const
{
    const auto b = optionalBoolean(index);
    if (!b)
        fail(index, "a boolean", at(index));
    return *b;
}

std::optional<QString> Row::optionalText(int index) const
{
    const Value& v = at(index);
    if (v.isNull())
        return std::nullopt;
    if (const auto* s = v.text())
        return *s;
    fail(index, "TEXT", v);
}

QString Row::text(int index) const
{
    auto s = optionalText(index);
    if (!s)
        fail(index, "TEXT", at(index));
    // s is a local optional, so its text can be moved out instead of copied.
    return std::move(*s);
}

std::optional<QByteArray> Row::optionalBlob(int index) const
{
    const Value& v = at(index);
    if (v.isNull())
        return std::nullopt;
    if (const auto* b = v.blob())
        return *b;
    fail(index, "BLOB", v);
}

QByteArray Row::blob(int index) const
{
    auto b = optionalBlob(index);
    if (!b)
        fail(index, "BLOB", at(index));
    return std::move(*b);
}

} // namespace tf::sql
