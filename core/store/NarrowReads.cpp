#include "core/store/NarrowReads.h"

#include "core/store/StoreStatements.h"

namespace tf {

std::vector<QStringList> NarrowReads::commentListsOfTasks(const IDArray& taskIDs, sql::Handle& h)
{
    std::vector<QStringList> lists(static_cast<std::size_t>(taskIDs.size()));
    if (taskIDs.isEmpty())
        return lists;
    h.eachInPlace(StoreStatements::commentListsOfTasks(), {taskIDs.value()}, [&](const sql::LiveRow& row) {
        lists.at(static_cast<std::size_t>(row.integer(0))).append(row.text(1));
    });
    return lists;
}

} // namespace tf
