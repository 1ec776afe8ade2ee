#include "platform/sql/SqlError.h"

namespace tf::sql {

namespace {

QString describe(int code, const QString& sqliteMessage, const QString& context)
{
    QString text = context.isEmpty() ? sqliteMessage : context + QStringLiteral(": ") + sqliteMessage;
    return text + QStringLiteral(" (SQLite code %1)").arg(code);
}

} // namespace

SqlError::SqlError(int code, QString sqliteMessage, QString context)
    : TfError(describe(code, sqliteMessage, context)), code_(code), sqliteMessage_(std::move(sqliteMessage))
{
}

} // namespace tf::sql
