/*
 * Names the small indicators of a task row and decides which ones a row shows. allCases() sets the
 * one display order, and both the text lookup and shown() go through it.
 */
#include "core/present/RowIndicator.h"

#include "core/present/TaskRowContent.h"

namespace tf {

const std::array<RowIndicator, 6>& RowIndicator::allCases()
{
    static constexpr std::array<RowIndicator, 6> cases{here, subtasks, links, comments, date, assignee};
    return cases;
}

QString RowIndicator::rawValue() const
{
    switch (case_) {
    case here:
        return QStringLiteral("here");
    case subtasks:
        return QStringLiteral("subtasks");
    case links:
        return QStringLiteral("links");
    case comments:
        return QStringLiteral("comments");
    case date:
        return QStringLiteral("date");
    case assignee:
        return QStringLiteral("assignee");
    }
    return {};
}

std::optional<RowIndicator> RowIndicator::fromRawValue(const QString& raw)
{
    // Matching is exact, so a different letter case finds nothing.
    for (RowIndicator indicator : allCases()) {
        if (indicator.rawValue() == raw)
            return indicator;
    }
    return std::nullopt;
}

std::vector<RowIndicator> RowIndicator::shown(bool assignee, bool date, bool here, bool subtasks, bool links,
    bool comments)
{
    // Must follow the order of allCases(), as the loop pairs the two by index; the parameters come
    // in another order. With only date and here true, slots 0 and 4 are set and the result is
    // here, then date.
    const std::array<bool, 6> flags{here, subtasks, links, comments, date, assignee};
    std::vector<RowIndicator> out;
    for (std::size_t i = 0; i < flags.size(); ++i) {
        if (flags[i])
            out.push_back(allCases()[i]);
    }
    return out;
}

std::vector<RowIndicator> RowIndicator::shown(const TaskRowContent& row, bool here)
{
    return shown(row.task.assigneeID.has_value(), row.dueText().has_value(), here, row.subtasksTotal > 0,
        row.links > 0, row.comments > 0);
}

} // namespace tf
