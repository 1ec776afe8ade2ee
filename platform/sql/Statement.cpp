/*
 * Wraps one prepared SQLite statement, from compiling the SQL through binding arguments to handing
 * out its rows. The order is construct, bind(), then run() or runInPlace(); binding resets the
 * statement, and both run functions reset it again when they leave, so it can be reused. Rows come
 * through stepToRow(), and their column names through resultColumns(), which keeps them between
 * runs. Failures reported by SQLite become SqlError with the SQL text. The connection is borrowed,
 * while the compiled statement is owned and finalized in the destructor.
 */
#include "platform/sql/Statement.h"

#include "platform/sql/LiveRow.h"
#include "platform/sql/RepeatedTexts.h"
#include "platform/sql/SqlError.h"

#include <sqlite3.h>

#include <QSet>

#include <optional>
#include <vector>

namespace tf::sql {

namespace {

// Semicolons count as blank, so "SELECT 1;;" has nothing after its statement; a comment left there
// does not count as blank.
bool onlyBlanks(const char* p, const char* end)
{
    for (; p < end; ++p) {
        if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r' && *p != ';')
            return false;
    }
    return true;
}

// "id" becomes ":id", while "@id" stays and matches only a parameter written "@id".
QString normalisedName(const QString& name)
{
    if (name.startsWith(u':') || name.startsWith(u'@') || name.startsWith(u'$'))
        return name;
    return QLatin1Char(':') + name;
}

// Read through the column's value: one lookup of the column for all its
// accessors (unguarded by the connection's mutex, which is safe as a
// connection is used by one thread at a time).
Value columnValue(sqlite3_stmt* stmt, int i, RepeatedTexts& texts)
{
    sqlite3_value* v = sqlite3_column_value(stmt, i);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return Value(static_cast<long long>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return Value(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        // Asked for before the size: fetching the text may convert it to UTF-8, and the byte count
        // must be that of the converted text.
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return Value(texts.text(i, text, sqlite3_value_bytes(v)));
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_value_blob(v));
        const int size = sqlite3_value_bytes(v);
        // SQLite may give a null pointer for an empty blob; QByteArray("") is empty without being
        // null.
        return Value(size > 0 ? QByteArray(bytes, size) : QByteArray(""));
    }
    default:
        return Value();
    }
}

} // namespace

void check(sqlite3* db, int rc, const QString& context)
{
    if (rc == SQLITE_OK)
        return;
    // The connection keeps only its latest error, so check() has to follow the failed call before
    // another one uses the connection.
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    throw SqlError(code, message, context);
}

Statement::Statement(sqlite3* db, const QString& sql, bool persistent) : db_(db), sql_(sql)
{
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    const unsigned flags = persistent ? SQLITE_PREPARE_PERSISTENT : 0;
    check(db_, sqlite3_prepare_v3(db_, utf8.constData(), static_cast<int>(utf8.size()), flags, &stmt_, &tail),
          QStringLiteral("preparing \"%1\"").arg(sql));
    // Empty SQL or a lone comment compiles without error but yields no statement.
    if (!stmt_)
        throw SqlError(SQLITE_MISUSE, QStringLiteral("no statement in \"%1\"").arg(sql));
    if (!onlyBlanks(tail, utf8.constData() + utf8.size())) {
        // The destructor does not run when a constructor throws, so the statement is released
        // here.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw SqlError(SQLITE_MISUSE, QStringLiteral("more than one statement in \"%1\"").arg(sql));
    }
}

// Compiles the first statement of a script and moves *rest behind it, so a caller can go on until
// *rest reaches end. A failed compile throws before *rest moves. Blank text is no error here and
// leaves stmt_ null.
Statement::Statement(sqlite3* db, const char** rest, const char* end) : db_(db)
{
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(db_, *rest, static_cast<int>(end - *rest), 0, &stmt_, &tail);
    const QString text = QString::fromUtf8(*rest, static_cast<int>((tail ? tail : end) - *rest)).trimmed();
    check(db_, rc, QStringLiteral("preparing \"%1\"").arg(text));
    sql_ = text;
    *rest = tail ? tail : end;
}

Statement::~Statement()
{
    sqlite3_finalize(stmt_);
}

bool Statement::isReadOnly() const
{
    return sqlite3_stmt_readonly(stmt_) != 0;
}

void Statement::bind(const Arguments& arguments)
{
    // SQLite refuses to bind on a statement that is still running, and a reset alone keeps the old
    // values.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    std::vector<const Value*> positional;
    QHash<QString, const Value*> byName;
    for (const auto& item : arguments.items()) {
        if (item.name.isEmpty()) {
            positional.push_back(&item.value);
            continue;
        }
        const QString name = normalisedName(item.name);
        if (byName.contains(name))
            throw SqlError(SQLITE_MISUSE, QStringLiteral("argument %1 given twice for \"%2\"").arg(name, sql_));
        byName.insert(name, &item.value);
    }

    std::size_t nextPositional = 0;
    QSet<QString> used;
    const int count = sqlite3_bind_parameter_count(stmt_);
    for (int i = 1; i <= count; ++i) {
        const char* rawName = sqlite3_bind_parameter_name(stmt_, i);
        // Parameters without a name and ?NNN ones take the nameless arguments in index order. A
        // lone ?3 still counts three parameters, so it needs three arguments.
        if (!rawName || rawName[0] == '?') {
            if (nextPositional >= positional.size())
                throw SqlError(SQLITE_RANGE, QStringLiteral("too few arguments for \"%1\"").arg(sql_));
            bindValue(i, *positional[nextPositional++]);
            continue;
        }
        const QString name = QString::fromUtf8(rawName);
        const auto found = byName.constFind(name);
        if (found == byName.constEnd())
            throw SqlError(SQLITE_RANGE, QStringLiteral("no argument %1 for \"%2\"").arg(name, sql_));
        bindValue(i, **found);
        used.insert(name);
    }
    if (nextPositional != positional.size())
        throw SqlError(SQLITE_RANGE, QStringLiteral("too many arguments for \"%1\"").arg(sql_));
    for (auto it = byName.constBegin(); it != byName.constEnd(); ++it) {
        if (!used.contains(it.key()))
            throw SqlError(SQLITE_RANGE, QStringLiteral("\"%1\" has no parameter %2").arg(sql_, it.key()));
    }
}

void Statement::bindValue(int index, const Value& value)
{
    int rc = SQLITE_OK;
    switch (value.kind()) {
    case Value::Kind::Null:
        rc = sqlite3_bind_null(stmt_, index);
        break;
    case Value::Kind::Integer:
        rc = sqlite3_bind_int64(stmt_, index, *value.integer());
        break;
    case Value::Kind::Real:
        rc = sqlite3_bind_double(stmt_, index, *value.real());
        break;
    case Value::Kind::Text: {
        // utf8 lives only to the end of this case; SQLITE_TRANSIENT makes SQLite take its own
        // copy.
        const QByteArray utf8 = value.text()->toUtf8();
        rc = sqlite3_bind_text64(stmt_, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                                 SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    case Value::Kind::Blob: {
        const QByteArray& bytes = *value.blob();
        // A null pointer would bind NULL: an empty blob must stay a blob.
        rc = bytes.isEmpty() ? sqlite3_bind_zeroblob(stmt_, index, 0)
                             : sqlite3_bind_blob64(stmt_, index, bytes.constData(),
                                                   static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    // The context is made only for a failure: binding runs for every value.
    if (rc != SQLITE_OK)
        check(db_, rc, QStringLiteral("binding argument %1 of \"%2\"").arg(index).arg(sql_));
}

void Statement::failStep(int rc)
{
    // Read before the reset, which can change the connection's error state.
    const int code = sqlite3_extended_errcode(db_);
    const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_reset(stmt_);
    throw SqlError(code != SQLITE_OK ? code : rc, message, QStringLiteral("running \"%1\"").arg(sql_));
}

std::shared_ptr<const Columns> Statement::resultColumns()
{
    const int n = sqlite3_column_count(stmt_);
    // SQLite may recompile a statement after a schema change, so a SELECT * can return other
    // columns than last time. The names are therefore compared again, and earlier rows keep the
    // Columns object they share.
    bool same = columns_ && columnNames_.size() == static_cast<std::size_t>(n);
    for (int i = 0; same && i < n; ++i)
        same = columnNames_[static_cast<std::size_t>(i)] == sqlite3_column_name(stmt_, i);
    if (same)
        return columns_;
    columnNames_.clear();
    QStringList names;
    names.reserve(n);
    for (int i = 0; i < n; ++i) {
        columnNames_.emplace_back(sqlite3_column_name(stmt_, i));
        names.append(QString::fromUtf8(columnNames_.back()));
    }
    columns_ = std::make_shared<const Columns>(std::move(names));
    return columns_;
}

namespace {

// Resets on the normal end, on an early stop and when a callback throws; an unfinished query would
// otherwise keep its read transaction open.
struct ResetOnExit {
    sqlite3_stmt* stmt;
    ~ResetOnExit() { sqlite3_reset(stmt); }
};

} // namespace

bool Statement::stepToRow()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        failStep(rc);
    return false;
}

void Statement::runInPlace(const std::function<bool(const LiveRow&)>& onRow)
{
    ResetOnExit resetOnExit{stmt_};
    std::optional<LiveRow> row;
    while (stepToRow()) {
        // Made after the first step, since that step may recompile the statement and change its
        // columns.
        if (!row)
            row.emplace(stmt_, resultColumns());
        if (!onRow(*row))
            return;
    }
}

void Statement::run(const std::function<bool(Row&)>& onRow)
{
    ResetOnExit resetOnExit{stmt_};

    std::shared_ptr<const Columns> columns;
    std::optional<RepeatedTexts> texts;
    std::optional<Row> row;
    while (stepToRow()) {
        // Without a callback the statement still runs to its end.
        if (!onRow)
            continue;
        const int n = sqlite3_column_count(stmt_);
        if (!columns) {
            columns = resultColumns();
            texts.emplace(n);
        }
        // A row the caller moved away is made again.
        if (!row || !row->columns_)
            row.emplace(columns, std::vector<Value>{});
        std::vector<Value>& values = row->values_;
        // Clearing keeps the capacity, so a row left in place by the callback costs no new vector
        // for the next one.
        values.clear();
        values.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            values.emplace_back(columnValue(stmt_, i, *texts));
        if (!onRow(*row))
            return;
    }
}

} // namespace tf::sql
