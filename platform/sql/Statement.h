#pragma once

#include "platform/sql/Arguments.h"
#include "platform/sql/Row.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tf::sql {

class LiveRow;

// One prepared statement of a connection (internal to the layer: callers use
// Handle). Binding checks that every placeholder gets exactly one argument.
class Statement {
public:
    // Prepares exactly one statement; text after it (other than blanks and
    // semicolons) is an error.
    Statement(sqlite3* db, const QString& sql, bool persistent);
    // Prepares the first statement of `*rest` and advances `*rest` past it;
    // a null statement() means only blanks or comments were left.
    Statement(sqlite3* db, const char** rest, const char* end);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* statement() const { return stmt_; }
    const QString& sql() const { return sql_; }
    bool isReadOnly() const;

    void bind(const Arguments& arguments);
    // Steps to the end, or until `onRow` returns false; resets afterwards,
    // also when a step or `onRow` throws. `onRow` may keep the row it gets.
    // Steps to the end, or until onRow answers false. The row is refilled for
    // every step; a caller that keeps one moves it away.
    void run(const std::function<bool(Row&)>& onRow);
    // The same, reading each row in place: nothing is copied but what
    // `onRow` asks the row for.
    void runInPlace(const std::function<bool(const LiveRow&)>& onRow);

private:
    [[noreturn]] void failStep(int rc);
    // Steps once: true with a row, false at the end; a failed step throws.
    bool stepToRow();
    void bindValue(int index, const Value& value);
    std::shared_ptr<const Columns> resultColumns();

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    QString sql_;
    // The result's column names, kept across runs; SQLite may prepare the
    // statement again after a schema change, so they are checked each run.
    std::shared_ptr<const Columns> columns_;
    std::vector<QByteArray> columnNames_;
};

// Throws SqlError with the connection's current error when rc is not OK.
void check(sqlite3* db, int rc, const QString& context);

} // namespace tf::sql
