/*
 * Finds to-dos by text or by hashtag and lists the tags in use. Text search is handed on whole,
 * while the tag methods work in two stages: SQL over the search table picks candidate texts, then
 * the hashtag reader decides which tags they really hold. Both tag methods leave out note texts
 * and to-dos in lists the user does not see, and give nothing if no list is visible.
 */
#include "core/model/rules/RecordOrder.h"
#include "core/model/values/Text.h"
#include "core/store/FtsQuery.h"
#include "core/store/Hashtags.h"
#include "core/store/SearchHits.h"
#include "core/store/Store.h"
#include "core/store/StoreRows.h"
#include "core/store/StoreStatements.h"

#include <QSet>

#include <algorithm>

namespace tf {

namespace {

QSet<QString> visibleListIDs(const Store& store)
{
    QSet<QString> ids;
    for (const ListRecord& l : store.lists())
        ids.insert(l.id);
    return ids;
}

// A tag as typed, "#Work" or "##work#", as hashtags are read: no "#" at
// either end, lowercased.
QString normalisedTag(const QString& tag)
{
    qsizetype start = 0;
    qsizetype end = tag.size();
    // A tag of nothing but "#" ends with start equal to end, which gives an empty tag.
    while (start < end && tag[start] == QLatin1Char('#'))
        ++start;
    while (end > start && tag[end - 1] == QLatin1Char('#'))
        --end;
    return Text::lowercased(tag.mid(start, end - start));
}

} // namespace

std::vector<Store::SearchHit> Store::search(const QString& query, std::int64_t limit) const
{
    return read([&](sql::Handle& h) { return SearchHits::search(query, limit, h); });
}

// Gives the to-dos whose texts carry the tag, ordered by position.
std::vector<TaskRecord> Store::tagged(const QString& tag) const
{
    const QString wantedTag = normalisedTag(tag);
    // With no word left there is nothing to look for, so the search table is not asked.
    if (wantedTag.isEmpty())
        return {};
    const QSet<QString> visible = visibleListIDs(*this);
    if (visible.isEmpty())
        return {};
    std::vector<TaskRecord> found = read([&](sql::Handle& h) {
        QStringList ids;
        QSet<QString> collected;
        const auto rows = h.query(QStringLiteral("SELECT task_id, body FROM search WHERE search MATCH ? AND kind != 'note'"),
            {FtsQuery::phrase(wantedTag)});
        for (const sql::Row& row : rows) {
            const std::optional<QString> taskID = row.optionalText(QStringLiteral("task_id"));
            const QString body = row.optionalText(QStringLiteral("body")).value_or(QString());
            // The index also matches the plain word, so "work" without "#" is dropped here.
            // Several texts of one to-do can match, and its id is taken once.
            if (!taskID || collected.contains(*taskID) || !Hashtags::in(body).contains(wantedTag))
                continue;
            collected.insert(*taskID);
            ids.push_back(*taskID);
        }
        // With no ids this runs no query and the result is empty.
        return RowCoding::decodeAll<TaskRecord>(
            StoreRows::queryIn(h, QStringLiteral("SELECT * FROM tasks WHERE id IN (%1)"), ids));
    });
    std::erase_if(found, [&](const TaskRecord& t) { return !visible.contains(t.listID); });
    // Rows fetched through an IN list come in no promised order.
    RecordOrder::sort(found, [](const TaskRecord& a, const TaskRecord& b) {
        return RecordOrder::plainText(a.position, b.position);
    });
    return found;
}

QStringList Store::tags() const
{
    const QSet<QString> visible = visibleListIDs(*this);
    if (visible.isEmpty())
        return {};
    QSet<QString> unique;
    read([&](sql::Handle& h) {
        // The LIKE only narrows the rows to texts with a "#" somewhere; the hashtag reader has the
        // last word.
        const auto rows = h.query(QStringLiteral("SELECT s.body, t.list_id FROM search s JOIN tasks t ON t.id = s.task_id "
                                                 "WHERE s.body LIKE '%#%' AND s.kind != 'note'"));
        for (const sql::Row& row : rows) {
            if (!visible.contains(row.text(QStringLiteral("list_id"))))
                continue;
            for (const QString& t : Hashtags::in(row.optionalText(QStringLiteral("body")).value_or(QString())))
                unique.insert(t);
        }
    });
    // A set has no fixed order, so the tags are sorted to give the same list each time.
    QStringList out(unique.begin(), unique.end());
    std::sort(out.begin(), out.end(), RecordOrder::plainText);
    return out;
}

} // namespace tf
