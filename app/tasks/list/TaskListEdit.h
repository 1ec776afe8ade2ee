#pragma once

#include "app/tasks/list/TaskListRow.h"

#include <optional>
#include <vector>

namespace tf::app {

// How the drawn rows became the new ones when only a few rows came, went or
// changed, found by walking both lists side by side: a long list affords
// that on every change where a full difference of their keys it does not.
// Applied as a table batch (removals, then insertions), then a reload of
// the changed rows, it yields the new rows.
struct TaskListEdit {
    std::vector<int> removals;   // old rows, ascending
    std::vector<int> insertions; // new rows, ascending
    // New rows that kept their key but draw differently.
    std::vector<int> changed;

    // More removals and insertions than this together: none, the rows are
    // better drawn afresh.
    static constexpr std::size_t limit = 64;
    static std::optional<TaskListEdit> between(const std::vector<TaskListRow>& old, const std::vector<TaskListRow>& now);
};

} // namespace tf::app
