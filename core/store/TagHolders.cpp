/*
 * Finds the words that may carry a tag within one list, then collects the ids of the titles
 * holding at least one of them with a single index query.
 */
#include "core/store/TagHolders.h"

#include "core/store/FtsQuery.h"
#include "core/store/OpenListWords.h"
#include "core/store/StoreStatements.h"
#include "core/store/TagTerms.h"
#include "platform/sql/Handle.h"

#include <QStringList>

namespace tf::TagHolders {

std::optional<QSet<QString>> ids(const QString& tag, const QString& listID, sql::Handle& h, std::int64_t most)
{
    if (tag.isEmpty())
        return std::nullopt;
    const std::optional<QStringList> terms = TagTerms::of(tag, most, h, OpenListWords::prefix(listID));
    if (!terms)
        return std::nullopt;
    QSet<QString> ids;
    // An empty set is a full answer, that nothing holds the tag, where none means unknown; going
    // on would join no phrases into an empty query.
    if (terms->isEmpty())
        return ids;
    QStringList phrases;
    for (const QString& term : *terms)
        phrases.append(FtsQuery::phrase(term));
    for (const sql::Row& row : h.query(StoreStatements::idsHoldingTagTerms(), {phrases.join(QStringLiteral(" OR "))}))
        ids.insert(row.text(0));
    return ids;
}

} // namespace tf::TagHolders
