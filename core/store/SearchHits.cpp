/*
 * Runs the query's expression against the index and turns each matching row into a hit, keeping
 * the statement's order and reading the to-do afresh from its own table.
 */
#include "core/store/SearchHits.h"

#include "core/store/FtsQuery.h"
#include "core/store/StoreStatements.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace tf {

std::vector<Store::SearchHit> SearchHits::search(const QString& query, std::int64_t limit, sql::Handle& h)
{
    const QString expression = FtsQuery::prefixPhrases(query);
    // A limit of 0 has to end here: the loop compares the count only after adding a hit, so it
    // would go from 1 upwards and never equal it.
    if (expression.isEmpty() || limit <= 0)
        return {};
    QSet<QString> visible;
    for (const ListRecord& l : Store::lists(h))
        visible.insert(l.id);
    if (visible.isEmpty())
        return {};
    // Three times the hits wanted, so that several texts of one to-do and
    // hidden lists still leave enough.
    const std::int64_t rows = std::min(limit, std::numeric_limits<std::int64_t>::max() / 3) * 3;
    std::vector<Store::SearchHit> hits;
    QSet<QString> seen;
    for (const sql::Row& row : h.query(StoreStatements::search(), {expression, static_cast<long long>(rows)})) {
        const QString taskID = row.text(QStringLiteral("task_id"));
        if (seen.contains(taskID))
            continue;
        // Noted before the fetch, so a to-do that is gone or in a hidden list is looked up once
        // however many of its texts match.
        seen.insert(taskID);
        std::optional<TaskRecord> task = Store::fetch<TaskRecord>(taskID, h);
        if (!task || !visible.contains(task->listID))
            continue;
        hits.push_back(Store::SearchHit{std::move(*task), row.text(QStringLiteral("kind")),
            row.optionalText(QStringLiteral("snippet")).value_or(QString())});
        if (static_cast<std::int64_t>(hits.size()) == limit)
            break;
    }
    return hits;
}

} // namespace tf
