#include "core/store/SectionHeads.h"

#include <utility>

namespace tf::SectionHeads {

std::optional<std::vector<TaskRecord>> head(std::int64_t rows, const std::vector<Section>& sections)
{
    std::vector<TaskRecord> head;
    for (const Section& section : sections) {
        const auto left = rows - static_cast<std::int64_t>(head.size());
        if (left <= 0)
            break;
        const std::int64_t held = section.held(sortedUpTo);
        if (held == 0)
            continue;
        std::optional<std::vector<TaskRecord>> first;
        if (held > sortedUpTo) {
            first = section.walked(left);
            if (static_cast<std::int64_t>(first->size()) < left)
                return std::nullopt;
        } else {
            first = section.sorted(left);
            if (!first)
                return std::nullopt;
        }
        for (TaskRecord& task : *first)
            head.push_back(std::move(task));
    }
    return head;
}

} // namespace tf::SectionHeads
