/*
 * Turns the lists in a widget snapshot into the id and title pairs a user can pick from.
 * `allLists` loads the snapshot and passes it to `of`, and the other queries filter or take the
 * front of that result. Nothing is cached, so two calls can differ if the file changed between
 * them.
 */
#include "extensions/widget/WidgetListQuery.h"

namespace tf::widget {

std::vector<WidgetListEntity> WidgetListQuery::of(const std::optional<WidgetSnapshot>& snapshot)
{
    std::vector<WidgetListEntity> entities;
    // A missing snapshot and a snapshot without lists both end as an empty result, so callers need
    // no separate error case.
    if (!snapshot || !snapshot->lists)
        return entities;
    for (const WidgetSnapshot::ListItems& list : *snapshot->lists)
        entities.push_back({list.id, list.emoji ? *list.emoji + QLatin1Char(' ') + list.title : list.title});
    return entities;
}

std::vector<WidgetListEntity> WidgetListQuery::allLists() const
{
    return of(WidgetSnapshot::load(base_));
}

std::vector<WidgetListEntity> WidgetListQuery::entities(const QStringList& ids) const
{
    std::vector<WidgetListEntity> matching;
    for (WidgetListEntity& entity : allLists()) {
        // The ids act only as a filter: an unknown id is dropped, and an id given twice still
        // yields its list once. Moving is fine because the loop owns the temporary vector from
        // `allLists`.
        if (ids.contains(entity.id))
            matching.push_back(std::move(entity));
    }
    return matching;
}

std::optional<WidgetListEntity> WidgetListQuery::defaultResult() const
{
    auto lists = allLists();
    if (lists.empty())
        return std::nullopt;
    return lists.front();
}

} // namespace tf::widget
