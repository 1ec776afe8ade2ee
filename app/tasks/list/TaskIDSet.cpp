/*
 * Fills at most one container, so an empty many_ sends contains() to few_.
 */
#include "app/tasks/list/TaskIDSet.h"

namespace tf::app {

TaskIDSet::TaskIDSet(QSet<QString> ids)
{
    if (ids.size() <= fewest) {
        few_ = QStringList(ids.begin(), ids.end());
    } else {
        many_ = std::move(ids);
    }
}

} // namespace tf::app
