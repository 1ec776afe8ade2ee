// A tag's titles are found through the words of the titles' tags index,
// which holds each title's words with ASCII's case folded: a title holding
// the tag holds a word whose first tag it is (TagSectionHeads), and such a
// word starts with one of the tag's prefixes (TagPrefixes).

#include "core/store/FewKept.h"

#include "core/store/ApartSort.h"
#include "core/store/Hashtags.h"
#include "core/store/IDArray.h"
#include "core/store/KindHeads.h"
#include "core/store/OwnOrder.h"
#include "core/store/RowCoding.h"
#include "core/store/StoreStatements.h"
#include "core/store/TagPrefixes.h"
#include "platform/sql/Handle.h"

#include <QSet>

#include <algorithm>
#include <utility>

namespace tf::FewKept {

namespace {

// The words read in all, and the titles holding them: the index counts
// each word's titles one by one, and each word's lookup costs about as much
// as ten titles read.
constexpr std::int64_t termsUpTo = 100;
constexpr std::int64_t docsUpTo = upTo;
constexpr std::int64_t docsPerLookup = 10;

struct Range {
    QString from;
    QString to;
};

// The words from `prefix` on that start with it.
Range startingWith(const QString& prefix)
{
    QString to = prefix;
    to.back() = QChar(to.back().unicode() + 1);
    return {prefix, to};
}

// The words whose first tag is `tag`; none past the bounds.
std::optional<QStringList> termsOf(const QString& tag, sql::Handle& h)
{
    // The words' index counts a range's titles word by word, all of them:
    // a popular tag's own word is told at once.
    const QString own = QStringLiteral("#") + tag;
    if (h.queryOne(StoreStatements::tagTermDocsUpTo(), {own, docsUpTo + 1})->integer(0) > docsUpTo)
        return std::nullopt;
    QStringList terms;
    std::int64_t read = 0;
    std::int64_t cost = 0;
    for (const QString& prefix : TagPrefixes::of(tag)) {
        const Range range = startingWith(prefix);
        const std::vector<sql::Row> rows
            = h.query(StoreStatements::tagTermsBetween(), {range.from, range.to, termsUpTo - read + 1});
        read += static_cast<std::int64_t>(rows.size());
        if (read > termsUpTo)
            return std::nullopt;
        for (const sql::Row& row : rows) {
            cost += row.integer(QStringLiteral("doc"));
            const QString term = row.text(QStringLiteral("term"));
            if (Hashtags::in(term).value(0) == tag) {
                cost += docsPerLookup;
                terms.push_back(term);
            }
        }
    }
    if (cost > docsUpTo)
        return std::nullopt;
    return terms;
}

} // namespace

std::optional<std::vector<TaskRecord>> ofKind(const QString& listID, TaskRecord::Kind kind, sql::Handle& h)
{
    if (kind == TaskRecord::Kind::todo)
        return std::nullopt;
    const QStringList raws = KindHeads::rawKinds(kind);
    std::int64_t count = 0;
    for (const QString& raw : raws)
        count += h.queryOne(StoreStatements::openItemCountOfKindUpTo(), {listID, raw, upTo + 1})->integer(0);
    if (count > upTo)
        return std::nullopt;
    std::vector<TaskRecord> open;
    open.reserve(static_cast<std::size_t>(count));
    for (const QString& raw : raws) {
        for (TaskRecord& task : RowCoding::queryAll<TaskRecord>(h, StoreStatements::openItemsOfKindOfList(), {listID, raw, upTo + 1}))
            open.push_back(std::move(task));
    }
    return open;
}

std::optional<std::vector<TaskRecord>> withTag(const QString& listID, const QString& tag, sql::Handle& h)
{
    if (tag.isEmpty())
        return std::nullopt;
    const std::optional<QStringList> terms = termsOf(tag, h);
    if (!terms)
        return std::nullopt;
    std::vector<TaskRecord> open = openHolding(listID, tag, *terms, h);
    if (static_cast<std::int64_t>(open.size()) > upTo)
        return std::nullopt;
    return open;
}

std::vector<TaskRecord> openHolding(const QString& listID, const QString& tag, const QStringList& terms, sql::Handle& h)
{
    std::vector<TaskRecord> open;
    QSet<QString> found;
    for (const QString& term : terms) {
        for (TaskRecord& task : RowCoding::queryAll<TaskRecord>(h, StoreStatements::openOfTagTerm(), {term, listID})) {
            if (!found.contains(task.id) && Hashtags::in(task.title).contains(tag)) {
                found.insert(task.id);
                open.push_back(std::move(task));
            }
        }
    }
    return open;
}

std::vector<TaskRecord> ofIDs(const QString& listID, const QStringList& taskIDs, sql::Handle& h)
{
    return RowCoding::queryAll<TaskRecord>(h, StoreStatements::openOfListByID(), {IDArray(taskIDs).value(), listID});
}

std::optional<std::vector<TaskRecord>> sorted(
    std::vector<TaskRecord> open, const std::optional<ListSort>& sort, std::int64_t rows, sql::Handle& h)
{
    if (const std::optional<ApartSort> apart = ApartSort::of(sort, h))
        return apart->first(std::move(open), rows);
    std::sort(open.begin(), open.end(), inStoreOrder);
    if (static_cast<std::int64_t>(open.size()) > rows)
        open.resize(static_cast<std::size_t>(rows));
    return open;
}

} // namespace tf::FewKept
