#include "platform/sql/LiveRow.h"

#include "platform/sql/SqlError.h"

#include <sqlite3.h>

namespace tf::sql {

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

Value::Kind LiveRow::kind(int index) const
{
    if (index < 0 || index >= columnCount())
        throw SqlError(SQLITE_RANGE, Row::noColumnNumberMessage(index));
    switch (sqlite3_column_type(stmt_, index)) {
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

void LiveRow::fail(int index, const char* wanted) const
{
    throw SqlError(SQLITE_MISMATCH, Row::mismatchMessage(columns_->names().value(index), kind(index), wanted));
}

bool LiveRow::isNull(int index) const
{
    return kind(index) == Value::Kind::Null;
}

std::int64_t LiveRow::integer(int index) const
{
    if (kind(index) != Value::Kind::Integer)
        fail(index, "INTEGER");
    return sqlite3_column_int64(stmt_, index);
}

bool LiveRow::boolean(int index) const
{
    if (isNull(index))
        fail(index, "a boolean");
    if (kind(index) != Value::Kind::Integer)
        fail(index, "INTEGER");
    const std::int64_t n = sqlite3_column_int64(stmt_, index);
    if (n != 0 && n != 1)
        throw SqlError(SQLITE_MISMATCH, Row::notBooleanMessage(columns_->names().value(index), n));
    return n == 1;
}

QString LiveRow::text(int index) const
{
    if (kind(index) != Value::Kind::Text)
        fail(index, "TEXT");
    const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    return texts_.text(index, utf8, sqlite3_column_bytes(stmt_, index));
}

QByteArray LiveRow::blob(int index) const
{
    if (kind(index) != Value::Kind::Blob)
        fail(index, "BLOB");
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, index));
    const int size = sqlite3_column_bytes(stmt_, index);
    // An empty blob is a blob all the same, never a null byte array.
    return size > 0 ? QByteArray(bytes, size) : QByteArray("");
}

} // namespace tf::sql
