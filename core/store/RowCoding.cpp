#include "core/store/RowCoding.h"

#include <sqlite3.h>

namespace tf::RowCoding::detail {

void fail(const QString& table, const QString& message)
{
    throw sql::SqlError(SQLITE_MISMATCH, message, QStringLiteral("a row of %1 does not decode").arg(table));
}

JSONValue parseColumnJSON(const QString& text, const QString& key)
{
    const auto parsed = JSONValue::tryParse(text.toUtf8());
    if (!parsed)
        throw sql::SqlError(SQLITE_MISMATCH, QStringLiteral("column \"%1\" does not hold JSON text").arg(key));
    return *parsed;
}

QString jsonText(const JSONValue& value)
{
    return QString::fromUtf8(value.serialize());
}

} // namespace tf::RowCoding::detail
