#include "app/tasks/list/TaskListEdit.h"

namespace tf::app {

std::optional<TaskListEdit> TaskListEdit::between(const std::vector<TaskListRow>& old, const std::vector<TaskListRow>& now)
{
    TaskListEdit edit;
    const std::size_t n = old.size();
    const std::size_t m = now.size();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && old[i].sameKey(now[j])) {
            if (!(old[i] == now[j])) {
                edit.changed.push_back(static_cast<int>(j));
            }
            ++i;
            ++j;
            continue;
        }
        // One row ahead tells a row that came from one that went; where it
        // tells neither, the old row goes and the new one comes.
        const bool comes = j < m && (i == n || (j + 1 < m && old[i].sameKey(now[j + 1])));
        const bool goes = i < n && (j == m || (i + 1 < n && old[i + 1].sameKey(now[j])));
        if (comes) {
            edit.insertions.push_back(static_cast<int>(j++));
        } else if (goes) {
            edit.removals.push_back(static_cast<int>(i++));
        } else {
            edit.removals.push_back(static_cast<int>(i++));
            edit.insertions.push_back(static_cast<int>(j++));
        }
        if (edit.removals.size() + edit.insertions.size() > limit) {
            return std::nullopt;
        }
    }
    return edit;
}

} // namespace tf::app
