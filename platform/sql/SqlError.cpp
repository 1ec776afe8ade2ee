/*
 * Builds the readable text of a database failure and sorts its code into a few causes.
 */
#include "platform/sql/SqlError.h"

#include <sqlite3.h>

namespace tf::sql {

namespace {

QString describe(int code, const QString& sqliteMessage, const QString& context)
{
    QString text = context.isEmpty() ? sqliteMessage : context + QStringLiteral(": ") + sqliteMessage;
    return text + QStringLiteral(" (SQLite code %1)").arg(code);
}

} // namespace

SqlError::Cause SqlError::cause() const noexcept
{
    // Extended codes carry detail above the low byte: SQLITE_IOERR_READ is 266, and 266 & 0xff is
    // 10, SQLITE_IOERR.
    switch (primaryCode()) {
    case SQLITE_FULL: return Cause::diskFull;
    case SQLITE_READONLY: return Cause::readOnly;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return Cause::damaged;
    case SQLITE_IOERR: return Cause::diskFailed;
    default: return Cause::other;
    }
}

// describe() reads the message before the member takes it, as the base is built first.
SqlError::SqlError(int code, QString sqliteMessage, QString context)
    : TfError(describe(code, sqliteMessage, context)), code_(code), sqliteMessage_(std::move(sqliteMessage))
{
}

} // namespace tf::sql
