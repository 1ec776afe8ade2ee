/*
 * Small helpers for store queries: one folds counted rows into a map, the other runs a query with
 * a long IN list in several parts and joins the results.
 */
#include "core/store/StoreRows.h"

#include <algorithm>

namespace tf::StoreRows {

namespace {

constexpr qsizetype chunkSize = 500;

// For 3 this gives "?, ?, ?".
QString placeholders(qsizetype count)
{
    QString out;
    out.reserve(count * 3);
    for (qsizetype i = 0; i < count; ++i)
        out += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return out;
}

} // namespace

std::map<QString, std::int64_t> counts(const std::vector<sql::Row>& rows, const QString& keyColumn)
{
    std::map<QString, std::int64_t> out;
    // If two rows share a key, the later one wins.
    for (const sql::Row& row : rows)
        out[row.text(keyColumn)] = row.integer(QStringLiteral("n"));
    return out;
}

std::vector<sql::Row> queryIn(
    sql::Handle& h, const QString& sqlTemplate, const QStringList& values, const std::vector<sql::Value>& leading)
{
    std::vector<sql::Row> out;
    // 1200 values run as 500, 500 and 200. An empty list runs no query and gives no rows.
    for (qsizetype start = 0; start < values.size(); start += chunkSize) {
        const qsizetype count = std::min(chunkSize, values.size() - start);
        sql::Arguments arguments;
        for (const sql::Value& v : leading)
            arguments.add(v);
        for (qsizetype i = start; i < start + count; ++i)
            arguments.add(sql::Value(values[i]));
        std::vector<sql::Row> rows = h.query(sqlTemplate.arg(placeholders(count)), arguments);
        // Rows are joined chunk by chunk, so an ORDER BY in the template holds only within one
        // chunk.
        std::move(rows.begin(), rows.end(), std::back_inserter(out));
    }
    return out;
}

} // namespace tf::StoreRows
