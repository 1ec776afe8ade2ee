#include "core/present/GroupingStore.h"

#include "core/model/records/RecordTypes.h"
#include "core/model/values/Text.h"
#include "core/present/AgentStore.h"
#include "core/present/AgentsList.h"
#include "core/store/Store.h"

#include <QHash>

namespace tf::present {

namespace {

struct ListPlace {
    QString title;
    std::int64_t rank = 0;
};

QHash<QString, ListPlace> listPlaces(const Store& store)
{
    QHash<QString, ListPlace> places;
    std::int64_t rank = 0;
    for (const ListRecord& list : store.lists())
        places.insert(list.id, ListPlace{list.displayName(), rank++});
    return places;
}

} // namespace

std::vector<Grouping::Item> groupingItems(const Store& store, const std::vector<TaskRecord>& tasks, bool statuses,
    const QDateTime& now)
{
    const QHash<QString, ListPlace> places = listPlaces(store);
    QHash<QString, std::optional<UserRecord>> users;
    std::vector<Grouping::Item> items;
    items.reserve(tasks.size());
    for (const TaskRecord& task : tasks) {
        Grouping::Item item;
        item.id = task.id;
        item.title = task.title;
        item.listID = task.listID;
        item.dueDate = task.dueDate;
        const auto place = places.constFind(task.listID);
        item.listTitle = place == places.cend() ? QString() : place->title;
        item.listRank = place == places.cend() ? Grouping::notListed : place->rank;
        if (task.assigneeID) {
            auto user = users.find(*task.assigneeID);
            if (user == users.end())
                user = users.insert(*task.assigneeID, store.fetch<UserRecord>(*task.assigneeID));
            item.assigneeID = task.assigneeID;
            item.assigneeName = *user ? Text::trimmed((*user)->name) : QString();
            item.assigneeIsAgent = *user && (*user)->isAgent();
        }
        if (statuses && item.assigneeIsAgent) {
            const UserRecord& agent = **users.constFind(*task.assigneeID);
            if (const std::optional<AgentWorkState> work = agentWorkState(store, task, agent))
                item.agentStatus = AgentsList::section(work->status, agentLastActivity(store, task), now);
        }
        items.push_back(std::move(item));
    }
    return items;
}

std::optional<std::vector<TaskSection>> sections(const Store& store, const std::vector<TaskRecord>& tasks,
    Grouping by, const QString& today, const QDateTime& now)
{
    if (by == Grouping::ungrouped)
        return std::nullopt;
    const std::optional<std::vector<Grouping::Section>> built =
        by.sections(groupingItems(store, tasks, by == Grouping::status, now), today);
    QHash<QString, const TaskRecord*> byID;
    byID.reserve(static_cast<qsizetype>(tasks.size()));
    for (const TaskRecord& task : tasks)
        byID.insert(task.id, &task);
    std::vector<TaskSection> out;
    out.reserve(built->size());
    for (const Grouping::Section& section : *built) {
        TaskSection shown{section.id, section.title, {}};
        // Sized at once: a growing vector of to-dos would move every one of
        // them again at each step.
        shown.tasks.reserve(static_cast<std::size_t>(section.ids.size()));
        for (const QString& id : section.ids) {
            if (const auto at = byID.constFind(id); at != byID.cend())
                shown.tasks.push_back(**at);
        }
        out.push_back(std::move(shown));
    }
    return out;
}

} // namespace tf::present
