/*
 * Searches outward from a guessed row, and a hit corrects the guess for the next call.
 */
#include "app/tasks/list/BareRowFinder.h"

namespace tf::app {

std::optional<std::size_t> BareRowFinder::rowOf(const TaskRowContent* content, std::size_t drawnAt)
{
    // With drawnAt 10 and shift_ 2, rows 12, 13, 11, 14, 10 are tried in turn; a hit at 13 sets
    // shift_ to 3.
    const std::ptrdiff_t expected = static_cast<std::ptrdiff_t>(drawnAt) + shift_;
    for (std::ptrdiff_t distance = 0; distance <= near; ++distance) {
        for (const std::ptrdiff_t row : {expected + distance, expected - distance}) {
            if (holds(row, content)) {
                shift_ = row - static_cast<std::ptrdiff_t>(drawnAt);
                return static_cast<std::size_t>(row);
            }
        }
    }
    return std::nullopt;
}

bool BareRowFinder::holds(std::ptrdiff_t row, const TaskRowContent* content) const
{
    // The guess can fall below zero or past the end.
    if (row < 0 || row >= static_cast<std::ptrdiff_t>(rows_.size())) {
        return false;
    }
    const TaskListRow& candidate = rows_[static_cast<std::size_t>(row)];
    return candidate.bare() && candidate.content() == content;
}

} // namespace tf::app
