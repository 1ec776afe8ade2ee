#pragma once

#include "platform/error/TfError.h"

#include <QString>

namespace tf::sql {

// A failure of the database layer: an SQLite error (with its extended result
// code and SQLite's own message), a misuse of the layer, or a row that does
// not decode. Misuse of the layer reports SQLITE_MISUSE, a decoding failure
// SQLITE_MISMATCH.
class SqlError : public TfError {
public:
    SqlError(int code, QString sqliteMessage, QString context = {});

    // The extended result code (SQLITE_BUSY, SQLITE_CONSTRAINT_PRIMARYKEY, ...).
    int code() const noexcept { return code_; }
    // The primary result code: the low byte of `code()`.
    int primaryCode() const noexcept { return code_ & 0xff; }
    const QString& sqliteMessage() const noexcept { return sqliteMessage_; }

    // What a person can be told of the failure.
    enum class Cause { other, diskFull, readOnly, damaged, diskFailed };
    Cause cause() const noexcept;

private:
    int code_;
    QString sqliteMessage_;
};

} // namespace tf::sql
