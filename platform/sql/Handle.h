#pragma once

#include "platform/sql/Arguments.h"
#include "platform/sql/Row.h"
#include "platform/sql/Value.h"
#include "platform/sql/ValueBytes.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tf::sql {

class LiveRow;

namespace detail {
class DatabaseCore;
}

// The database as seen from inside one Database::read or Database::write
// closure. Valid only during that closure and on its thread; in a read every
// statement must be read-only. Statements are cached by their text, so pass
// values as arguments, never inside the text.
class Handle {
public:
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool isReadOnly() const { return readOnly_; }

    // Runs one statement to its end; its rows, if any, are dropped.
    void execute(const QString& sql, const Arguments& arguments = {});
    // Runs several statements separated by ";" (no arguments, not cached).
    void executeScript(const QString& sql);
    std::vector<Row> query(const QString& sql, const Arguments& arguments = {});
    // Hands each row to `onRow` as it is read, keeping no result in memory;
    // the row is reused for the next one unless `onRow` moves it away.
    void each(const QString& sql, const Arguments& arguments, const std::function<void(Row&)>& onRow);
    // The same with each row read in place, for readers that turn every row
    // into a value of their own (LiveRow).
    void eachInPlace(const QString& sql, const Arguments& arguments, const std::function<void(const LiveRow&)>& onRow);
    // The same until `onRow` returns false: the rest are never read.
    void eachInPlaceWhile(
        const QString& sql, const Arguments& arguments, const std::function<bool(const LiveRow&)>& onRow);
    // The first row, or none.
    std::optional<Row> queryOne(const QString& sql, const Arguments& arguments = {});
    // The first column of the first row; none when there is no row.
    std::optional<Value> scalar(const QString& sql, const Arguments& arguments = {});

    // The column names of a table in their order (PRAGMA table_info); empty
    // when there is no such table.
    QStringList columns(const QString& table);

    // A count that moves whenever the rows of `table` (of any database of
    // the connection, the temporary one included) may have changed as seen
    // here: one for each row this connection writes to it, and one for each
    // rollback and each commit of another connection. Equal counts mean the
    // table is as it was. The first call for a table starts its count.
    std::uint64_t writeCount(const QString& table);

    // The value of `column` in the row `rowid` of `table`, to read a part at a
    // time; throws SqlError where the row is gone or holds no text or blob
    // there.
    ValueBytes valueBytes(const QString& table, const QString& column, std::int64_t rowid);

    // Rows changed by the last INSERT, UPDATE or DELETE.
    std::int64_t changes() const;
    std::int64_t lastInsertRowID() const;

private:
    friend class detail::DatabaseCore;
    Handle(detail::DatabaseCore& core, bool readOnly) : core_(core), readOnly_(readOnly) {}

    detail::DatabaseCore& core_;
    bool readOnly_;
};

} // namespace tf::sql
