#include "app/tasks/header/FilterHead.h"

#include <QString>

#include <vector>

namespace tf::app {

std::optional<FilterHead> FilterHead::of(const ItemFilter& chosen, const std::set<TaskRecord::Kind>& openKinds)
{
    switch (chosen.kind()) {
    case ItemFilter::Case::all:
        return FilterHead{};
    case ItemFilter::Case::tag:
        return FilterHead{std::nullopt, chosen.text()};
    case ItemFilter::Case::files:
        return std::nullopt;
    case ItemFilter::Case::allTypes:
    case ItemFilter::Case::todos:
    case ItemFilter::Case::pages:
    case ItemFilter::Case::links:
        break;
    }
    // One open to-do of each kind stands for all of that kind: the bar's
    // choice of a type hangs on the kinds offered and on there being two.
    std::vector<ItemFilter::Item> items;
    for (const TaskRecord::Kind kind : {TaskRecord::Kind::todo, TaskRecord::Kind::page, TaskRecord::Kind::link}) {
        if (openKinds.count(kind) > 0) {
            items.emplace_back(kind, QString(), std::nullopt, false);
        }
    }
    // The files' types would make the second type.
    if (items.size() < 2 && openKinds.count(TaskRecord::Kind::file) > 0) {
        return std::nullopt;
    }
    switch (ItemFilter::applied(chosen, items).kind()) {
    case ItemFilter::Case::todos:
        return FilterHead{TaskRecord::Kind::todo, std::nullopt};
    case ItemFilter::Case::pages:
        return FilterHead{TaskRecord::Kind::page, std::nullopt};
    case ItemFilter::Case::links:
        return FilterHead{TaskRecord::Kind::link, std::nullopt};
    case ItemFilter::Case::all:
    case ItemFilter::Case::allTypes:
    case ItemFilter::Case::files:
    case ItemFilter::Case::tag:
        break;
    }
    return FilterHead{};
}

HeadKeep FilterHead::keep() const
{
    if (!tag) {
        return {};
    }
    return [filter = ItemFilter::tag(*tag)](const TaskRecord& task) {
        return filter.matches(ItemFilter::Item(task.kind(), task.title, std::nullopt, task.completed));
    };
}

} // namespace tf::app
