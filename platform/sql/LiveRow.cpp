/*
 * Reads the columns of a statement's current row straight from SQLite and turns them into Qt and
 * standard types. The typed getters fetch a column through value(), which checks the index, then
 * test its stored type with kind() and throw through fail() on a mismatch, so SQLite is not left
 * to convert a value silently. Plain and optional getters share the same private readers, and the
 * optional ones add only the answer for NULL.
 */
#include "platform/sql/LiveRow.h"

#include "platform/sql/SqlError.h"

#include <sqlite3.h>

namespace tf::sql {

// texts_ is sized by columnCount(), which reads columns_, so columns_ has to stay declared before
// texts_: members are initialized in the order of their declaration.
LiveRow::LiveRow(sqlite3_stmt* stmt, std::shared_ptr<const Columns> columns)
    : stmt_(stmt), columns_(std::move(columns)), texts_(columnCount())
{
}

int LiveRow::indexOf(const QString& column) const
{
    const int index = columns_->indexOf(column);
    if (index < 0)
        throw SqlError(SQLITE_MISMATCH, Row::noColumnMessage(column));
    return index;
}

sqlite3_value* LiveRow::value(int index) const
{
    // With six columns, 0 to 5 pass while -1 and 6 throw. SQLite leaves the result undefined for a
    // column out of range, so the check comes first.
    if (index < 0 || index >= columnCount())
        throw SqlError(SQLITE_RANGE, Row::noColumnNumberMessage(index));
    return sqlite3_column_value(stmt_, index);
}

Value::Kind LiveRow::kind(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return Value::Kind::Integer;
    case SQLITE_FLOAT:
        return Value::Kind::Real;
    case SQLITE_TEXT:
        return Value::Kind::Text;
    case SQLITE_BLOB:
        return Value::Kind::Blob;
    default:
        return Value::Kind::Null;
    }
}

void LiveRow::fail(int index, sqlite3_value* value, const char* wanted) const
{
    throw SqlError(SQLITE_MISMATCH, Row::mismatchMessage(columns_->names().value(index), kind(value), wanted));
}

bool LiveRow::isNull(int index) const
{
    return kind(value(index)) == Value::Kind::Null;
}

std::int64_t LiveRow::integer(int index) const
{
    return integerOf(index, value(index));
}

bool LiveRow::boolean(int index) const
{
    return booleanOf(index, value(index));
}

QString LiveRow::text(int index) const
{
    return textOf(index, value(index));
}

QByteArrayView LiveRow::utf8(int index) const
{
    sqlite3_value* v = value(index);
    if (kind(v) != Value::Kind::Text)
        fail(index, v, "TEXT");
    // The text is fetched before its size: sqlite3_value_text may convert the value to UTF-8, and
    // sqlite3_value_bytes then counts the bytes of that form.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QByteArrayView(bytes, sqlite3_value_bytes(v));
}

QByteArray LiveRow::blob(int index) const
{
    return blobOf(index, value(index));
}

std::optional<std::int64_t> LiveRow::optionalInteger(int index) const
{
    sqlite3_value* v = value(index);
    // Only NULL gives none: a value of another wrong type still throws, from integerOf().
    return kind(v) == Value::Kind::Null ? std::nullopt : std::optional(integerOf(index, v));
}

std::optional<bool> LiveRow::optionalBoolean(int index) const
{
    sqlite3_value* v = value(index);
    return kind(v) == Value::Kind::Null ? std::nullopt : std::optional(booleanOf(index, v));
}

std::optional<QString> LiveRow::optionalText(int index) const
{
    sqlite3_value* v = value(index);
    return kind(v) == Value::Kind::Null ? std::nullopt : std::optional(textOf(index, v));
}

std::optional<QByteArray> LiveRow::optionalBlob(int index) const
{
    sqlite3_value* v = value(index);
    return kind(v) == Value::Kind::Null ? std::nullopt : std::optional(blobOf(index, v));
}

std::int64_t LiveRow::integerOf(int index, sqlite3_value* v) const
{
    if (kind(v) != Value::Kind::Integer)
        fail(index, v, "INTEGER");
    return sqlite3_value_int64(v);
}

bool LiveRow::booleanOf(int index, sqlite3_value* v) const
{
    // NULL is tested apart for the sake of the message, which then asks for a boolean rather than
    // an INTEGER. Of the integers, 0 gives false, 1 gives true and 2 throws.
    if (kind(v) == Value::Kind::Null)
        fail(index, v, "a boolean");
    if (kind(v) != Value::Kind::Integer)
        fail(index, v, "INTEGER");
    const std::int64_t n = sqlite3_value_int64(v);
    if (n != 0 && n != 1)
        throw SqlError(SQLITE_MISMATCH, Row::notBooleanMessage(columns_->names().value(index), n));
    return n == 1;
}

QString LiveRow::textOf(int index, sqlite3_value* v) const
{
    if (kind(v) != Value::Kind::Text)
        fail(index, v, "TEXT");
    const auto* utf8 = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return texts_.text(index, utf8, sqlite3_value_bytes(v));
}

QByteArray LiveRow::blobOf(int index, sqlite3_value* v) const
{
    if (kind(v) != Value::Kind::Blob)
        fail(index, v, "BLOB");
    // The bytes are copied below, so the result outlives the row. SQLite gives a null pointer for
    // a blob without bytes, hence the choice by size.
    const auto* bytes = static_cast<const char*>(sqlite3_value_blob(v));
    const int size = sqlite3_value_bytes(v);
    // An empty blob is a blob all the same, never a null byte array.
    return size > 0 ? QByteArray(bytes, size) : QByteArray("");
}

} // namespace tf::sql
