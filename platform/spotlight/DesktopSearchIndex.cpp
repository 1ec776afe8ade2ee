/*
 * Holds the items in a map by id and answers a search by scanning them all for each term as a
 * substring. The methods that touch the map take the lock themselves. narrow() calls search()
 * without holding it, since the mutex is not recursive. An item deleted between a search and
 * metas() is simply missing from the facts.
 */
#include "platform/spotlight/DesktopSearchIndex.h"

namespace tf {

void DesktopSearchIndex::indexItems(std::vector<SearchableItem> items)
{
    const std::lock_guard guard(lock_);
    for (auto& item : items) {
        // A copy, because the item holding the id is moved in the same call.
        const QString id = item.id;
        items_.insert_or_assign(id, std::move(item));
    }
}

void DesktopSearchIndex::deleteItems(QStringList ids)
{
    const std::lock_guard guard(lock_);
    for (const QString& id : ids)
        items_.erase(id);
}

void DesktopSearchIndex::deleteAll()
{
    const std::lock_guard guard(lock_);
    items_.clear();
}

DesktopSearchIndex::Hit DesktopSearchIndex::hit(const SearchableItem& item, const QStringList& terms)
{
    // One term found only in the description makes the whole item a description hit. An empty term
    // list would count as a title hit, so search() returns before it gets here with one.
    bool allInTitle = true;
    for (const QString& term : terms) {
        const bool inTitle = item.title.contains(term, Qt::CaseInsensitive);
        if (!inTitle && !item.contentDescription.contains(term, Qt::CaseInsensitive))
            return Hit::none;
        allInTitle = allInTitle && inTitle;
    }
    return allInTitle ? Hit::title : Hit::description;
}

QStringList DesktopSearchIndex::search(const QStringList& terms) const
{
    QStringList wanted;
    for (const QString& term : terms) {
        // An empty string is contained in every text, so a blank term would match without
        // narrowing anything.
        if (!term.trimmed().isEmpty())
            wanted << term.trimmed();
    }
    if (wanted.isEmpty())
        return {};
    const std::lock_guard guard(lock_);
    QStringList titles, others;
    for (const auto& [id, item] : items_) {
        switch (hit(item, wanted)) {
        case Hit::title:
            titles << id;
            break;
        case Hit::description:
            others << id;
            break;
        case Hit::none:
            break;
        }
    }
    // The map is ordered by id, so each half is too; ids compare as text, which puts "10" before
    // "9".
    return titles + others;
}

QStringList DesktopSearchIndex::narrow(const QStringList& earlier, const QStringList& terms) const
{
    const QStringList now = search(terms);
    QStringList out;
    for (const QString& id : earlier) {
        if (now.contains(id))
            out << id;
    }
    return out;
}

QList<QVariantMap> DesktopSearchIndex::metas(const QStringList& ids) const
{
    const std::lock_guard guard(lock_);
    QList<QVariantMap> out;
    for (const QString& id : ids) {
        const auto it = items_.find(id);
        if (it == items_.end())
            continue;
        out.append({{QStringLiteral("id"), id}, {QStringLiteral("name"), it->second.title},
            {QStringLiteral("description"), it->second.contentDescription}});
    }
    return out;
}

std::size_t DesktopSearchIndex::size() const
{
    const std::lock_guard guard(lock_);
    return items_.size();
}

} // namespace tf
