/*
 * Holds the parts of row coding that need no template: the derived title key of a to-do, the
 * errors for rows that do not decode, and the update that writes only what changed. The templates
 * in the header turn a record into column names and values, and updateChanged compares those with
 * the stored row before it builds its statement.
 */
#include "core/store/RowCoding.h"

#include "core/model/records/TaskRecord.h"
#include "core/model/rules/RecordOrder.h"

#include <sqlite3.h>

#include <algorithm>

namespace tf::RowCoding {

namespace {

// As the schema's indexes tell ASCII: a NUL ends SQLite's count of the
// characters, so a text holding one counts as outside it.
bool inAscii(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() != 0 && c.unicode() < 0x80; });
}

} // namespace

QStringList DerivedColumns<TaskRecord>::names()
{
    return {QStringLiteral("title_key")};
}

void DerivedColumns<TaskRecord>::append(const TaskRecord& task, std::vector<sql::Value>& out)
{
    // Exactly one value is added on either path, to match the one name in names(); a missing one
    // would leave the INSERT a mark without a value. An ASCII title under a non-ASCII id still
    // gets a key.
    if (inAscii(task.title) && inAscii(task.id))
        out.emplace_back();
    else
        out.emplace_back(RecordOrder::titleKey(task.title));
}

} // namespace tf::RowCoding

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

bool updateChanged(sql::Handle& h, const QString& table, const QStringList& names,
                   const std::vector<sql::Value>& fieldValues, const QString& id)
{
    // The table's columns as they are now (the handle keeps them until the
    // schema changes); the names written come from the field table.
    const QStringList present = h.columns(table);
    QStringList written;
    std::vector<std::size_t> fields;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // `fields` keeps the place in `fieldValues` of each name in `written`, as skipped names
        // make the two lists drift apart.
        if (names[i] == QLatin1String("id") || !present.contains(names[i]))
            continue;
        written.append(names[i]);
        fields.push_back(static_cast<std::size_t>(i));
    }
    // Selecting id first keeps the statement valid when `written` is empty, and puts the column of
    // written[k] at k + 1.
    const std::optional<sql::Row> stored = h.queryOne(
        QStringLiteral("SELECT id%1%2 FROM %3 WHERE id = ?")
            .arg(written.isEmpty() ? QString() : QStringLiteral(", "), written.join(QStringLiteral(", ")), table),
        {id});
    if (!stored)
        return false;

    QStringList assignments;
    sql::Arguments arguments;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const sql::Value& value = fieldValues[fields[k]];
        if (stored->at(static_cast<int>(k) + 1) == value)
            continue;
        assignments.append(written[static_cast<qsizetype>(k)] + QStringLiteral(" = ?"));
        arguments.add(value);
    }
    // The row exists and already holds every value, so this counts as success, and an UPDATE with
    // an empty SET would not parse.
    if (assignments.isEmpty())
        return true;
    // Bound last, for the mark in WHERE, after those in SET. If only `starred` differs, the
    // statement is "UPDATE tasks SET starred = ? WHERE id = ?" with two arguments.
    arguments.add(sql::Value(id));
    h.execute(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(table, assignments.join(QStringLiteral(", "))),
              arguments);
    return true;
}

QString jsonText(const JSONValue& value)
{
    return QString::fromUtf8(value.serialize());
}

} // namespace tf::RowCoding::detail
