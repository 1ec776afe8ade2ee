/*
 * Runs the SQL of one closure on the connection held by DatabaseCore. Methods that take a single
 * statement get it from the core by its text, have it checked, bind, run, and then confirm that
 * the transaction is still open. executeScript prepares its own statements instead. query builds
 * on each, eachInPlace on eachInPlaceWhile and scalar on queryOne, so they inherit those checks.
 */
#include "platform/sql/Handle.h"

#include "platform/sql/DatabaseCore.h"

#include <sqlite3.h>

namespace tf::sql {

void Handle::execute(const QString& sql, const Arguments& arguments)
{
    auto statement = core_.statementFor(*this, sql);
    core_.checkStatement(*this, *statement);
    statement->bind(arguments);
    statement->run({});
    // Checked after the run because a statement can end the transaction by itself, as INSERT OR
    // ROLLBACK does on a conflict.
    core_.checkStillInTransaction(*statement);
}

void Handle::executeScript(const QString& sql)
{
    core_.checkUsable(*this);
    // Dropped up front, since a script may reshape any table and may fail after some statements
    // have run.
    core_.forgetTableColumns();
    // Must outlive the loop: rest and end point into it.
    const QByteArray utf8 = sql.toUtf8();
    const char* rest = utf8.constData();
    const char* end = rest + utf8.size();
    while (rest < end) {
        // Moves rest past the statement it prepares. Preparing one at a time lets a statement use
        // a table that an earlier one created.
        Statement statement(core_.connection(), &rest, end);
        // Only blanks or comments were left.
        if (!statement.statement())
            break;
        detail::DatabaseCore::checkNotTransactionControl(statement.sql());
        core_.checkStatement(*this, statement);
        statement.run({});
        core_.checkStillInTransaction(statement);
    }
}

std::uint64_t Handle::writeCount(const QString& table)
{
    core_.checkUsable(*this);
    return core_.writeCount(table);
}

std::vector<Row> Handle::query(const QString& sql, const Arguments& arguments)
{
    std::vector<Row> rows;
    each(sql, arguments, [&](Row& row) { rows.push_back(std::move(row)); });
    return rows;
}

void Handle::each(const QString& sql, const Arguments& arguments, const std::function<void(Row&)>& onRow)
{
    auto statement = core_.statementFor(*this, sql);
    core_.checkStatement(*this, *statement);
    statement->bind(arguments);
    statement->run([&](Row& row) {
        onRow(row);
        return true;
    });
    core_.checkStillInTransaction(*statement);
}

void Handle::eachInPlace(
    const QString& sql, const Arguments& arguments, const std::function<void(const LiveRow&)>& onRow)
{
    eachInPlaceWhile(sql, arguments, [&](const LiveRow& row) {
        onRow(row);
        return true;
    });
}

void Handle::eachInPlaceWhile(
    const QString& sql, const Arguments& arguments, const std::function<bool(const LiveRow&)>& onRow)
{
    auto statement = core_.statementFor(*this, sql);
    core_.checkStatement(*this, *statement);
    statement->bind(arguments);
    statement->runInPlace(onRow);
    core_.checkStillInTransaction(*statement);
}

std::optional<Row> Handle::queryOne(const QString& sql, const Arguments& arguments)
{
    auto statement = core_.statementFor(*this, sql);
    core_.checkStatement(*this, *statement);
    statement->bind(arguments);
    std::optional<Row> first;
    statement->run([&](Row& row) {
        first.emplace(std::move(row));
        // Stops after the first row, so the others are not read.
        return false;
    });
    core_.checkStillInTransaction(*statement);
    return first;
}

std::optional<Value> Handle::scalar(const QString& sql, const Arguments& arguments)
{
    auto row = queryOne(sql, arguments);
    if (!row)
        return std::nullopt;
    if (row->columnCount() == 0)
        throw SqlError(SQLITE_MISUSE, QStringLiteral("\"%1\" gives no column").arg(sql));
    return row->at(0);
}

QStringList Handle::columns(const QString& table)
{
    core_.checkUsable(*this);
    if (const QStringList* cached = core_.cachedTableColumns(table))
        return *cached;
    QStringList names;
    for (const Row& row : query(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table}))
        names.append(row.text(QStringLiteral("name")));
    core_.cacheTableColumns(table, names);
    return names;
}

ValueBytes Handle::valueBytes(const QString& table, const QString& column, std::int64_t rowid)
{
    core_.checkUsable(*this);
    sqlite3_blob* blob = nullptr;
    // Looks in "main" only, so temporary tables are not reached; the 0 opens the value for
    // reading.
    const int rc = sqlite3_blob_open(core_.connection(), "main", table.toUtf8().constData(),
        column.toUtf8().constData(), rowid, 0, &blob);
    const QString where = table + u'.' + column;
    if (rc != SQLITE_OK) {
        // Copied before the close below, which may replace the connection's error message.
        const QString message = QString::fromUtf8(sqlite3_errmsg(core_.connection()));
        sqlite3_blob_close(blob);
        throw SqlError(rc, message, where);
    }
    return ValueBytes(blob, where);
}

// SQLite leaves out rows changed by triggers, and a SELECT does not reset the number.
std::int64_t Handle::changes() const
{
    core_.checkUsable(*this);
    return sqlite3_changes64(core_.connection());
}

// Inserts into a WITHOUT ROWID table do not alter this value.
std::int64_t Handle::lastInsertRowID() const
{
    core_.checkUsable(*this);
    return sqlite3_last_insert_rowid(core_.connection());
}

} // namespace tf::sql
