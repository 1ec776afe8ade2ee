#include "core/store/SectionHeads.h"

#include "core/store/KeptHeads.h"

#include <algorithm>
#include <utility>

namespace tf::SectionHeads {

namespace {

using Rows = std::optional<std::vector<TaskRecord>>;

// A long section: walked far enough for the rows left.
Rows walkedFirst(const Section& section, std::int64_t left, const HeadKeep& filter)
{
    if (filter)
        return section.kept ? section.kept(left, filter) : std::nullopt;
    std::vector<TaskRecord> first = section.walked(left);
    if (static_cast<std::int64_t>(first.size()) < left)
        return std::nullopt;
    return first;
}

// A short section: through a filter, read whole (all `held` of it) and
// kept; the sorts read as many rows as asked.
Rows sortedFirst(const Section& section, std::int64_t held, std::int64_t left, const HeadKeep& filter)
{
    if (!filter)
        return section.sorted(left);
    Rows first = section.sorted(held);
    if (!first)
        return std::nullopt;
    std::erase_if(*first, [&](const TaskRecord& task) { return !filter(task); });
    if (static_cast<std::int64_t>(first->size()) > left)
        first->resize(static_cast<std::size_t>(left));
    return first;
}

} // namespace

std::optional<std::vector<TaskRecord>> head(std::int64_t rows, const std::vector<Section>& sections, const HeadKeep& filter)
{
    std::vector<TaskRecord> head;
    std::int64_t sortedRead = 0;
    for (const Section& section : sections) {
        const auto left = rows - static_cast<std::int64_t>(head.size());
        if (left <= 0)
            break;
        const std::int64_t held = section.held(sortedUpTo);
        if (held == 0)
            continue;
        Rows first;
        if (held > sortedUpTo) {
            first = walkedFirst(section, left, filter);
        } else {
            // Through a filter that keeps few, short section after short
            // section is read whole: no more in all than one may hold.
            sortedRead += held;
            if (filter && sortedRead > sortedUpTo)
                return std::nullopt;
            first = sortedFirst(section, held, left, filter);
        }
        if (!first)
            return std::nullopt;
        for (TaskRecord& task : *first)
            head.push_back(std::move(task));
    }
    return head;
}

Section::Kept keptWalk(const QString& listID, const std::optional<ListSort>& sort, HeadKeep holds, sql::Handle& h,
    const std::optional<RowScreen>& screen)
{
    return [&h, listID, sort, holds = std::move(holds), screen](std::int64_t rows, const HeadKeep& filter) {
        const HeadKeep both = [&](const TaskRecord& task) { return holds(task) && filter(task); };
        return KeptHeads::head(listID, sort, rows, both, h, screen);
    };
}

} // namespace tf::SectionHeads
