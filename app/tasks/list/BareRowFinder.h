#pragma once

#include "app/tasks/list/TaskListRow.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace tf::app {

// Finds the bare row pointing at a content among rows made afresh, near the
// place a row made from it was drawn: a change moves the rows below it by a
// few places, each by about as many as the one found before it. Rows are
// looked at only there, so that a long list's rows are never all read.
class BareRowFinder {
public:
    explicit BareRowFinder(const std::vector<TaskListRow>& rows) : rows_(rows) {}

    // None when it is not within `near` places of where the last shift puts it.
    std::optional<std::size_t> rowOf(const TaskRowContent* content, std::size_t drawnAt);

    static constexpr std::ptrdiff_t near = 64;

private:
    bool holds(std::ptrdiff_t row, const TaskRowContent* content) const;

    const std::vector<TaskListRow>& rows_;
    std::ptrdiff_t shift_ = 0;
};

} // namespace tf::app
