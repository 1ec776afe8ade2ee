/*
 * Buckets the tasks by list ID, then walks the store's lists, so that their order and not the
 * map's decides the groups; a bucket no list claims is dropped.
 */
#include "core/media/GroupedByList.h"

#include "core/store/Store.h"

#include <map>

namespace tf::media {

std::vector<ListGroup> groupedByList(const Store& store, const std::vector<TaskRecord>& tasks)
{
    std::map<QString, std::vector<TaskRecord>> byList;
    for (const TaskRecord& task : tasks)
        byList[task.listID].push_back(task);
    std::vector<ListGroup> groups;
    for (const ListRecord& list : store.lists()) {
        const auto it = byList.find(list.id);
        if (it != byList.end())
            groups.push_back(ListGroup{list, it->second});
    }
    return groups;
}

} // namespace tf::media
