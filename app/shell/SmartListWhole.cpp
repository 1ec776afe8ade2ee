#include "app/shell/SmartListWhole.h"

#include "core/present/GroupingStore.h"
#include "core/store/Store.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <exception>

namespace tf::app {

namespace {

// The sections in the order of the to-dos, each ending where the next
// begins; none when a section does not follow the one before in the read
// order.
std::optional<std::vector<SmartListWhole::Section>> inReadOrder(
    const std::vector<present::TaskSection>& sections, const std::vector<TaskRecord>& tasks)
{
    std::vector<SmartListWhole::Section> out;
    std::size_t at = 0;
    for (const present::TaskSection& section : sections) {
        for (const TaskRecord& task : section.tasks) {
            if (at >= tasks.size() || tasks[at].id != task.id) {
                return std::nullopt;
            }
            ++at;
        }
        out.push_back({section.id, section.title, at});
    }
    if (at != tasks.size()) {
        return std::nullopt;
    }
    return out;
}

} // namespace

SmartListWhole SmartListWhole::make(const Store& store, Reading reading, SmartListReads::Rows rows, SmartList list,
    Grouping grouping, const QString& today, const SmartListWhole* before)
{
    SmartListWhole whole{std::move(rows), std::nullopt, {}, {}, {}};
    const std::vector<TaskRecord>& tasks = whole.rows.tasks;
    if (grouping != Grouping::ungrouped) {
        try {
            const auto read = [&](sql::Handle& h) { return present::sections(h, tasks, grouping, today); };
            const std::optional<std::vector<present::TaskSection>> sections
                = reading == Reading::apart ? store.readApart(read) : store.read(read);
            std::optional<std::vector<Section>> ordered = sections ? inReadOrder(*sections, tasks) : std::nullopt;
            if (!ordered) {
                return whole;
            }
            whole.sections = std::move(*ordered);
        } catch (const std::exception& error) {
            // The window makes the rows from the to-dos, reading again.
            qWarning("a smart list's sections could not be read apart: %s", error.what());
            return whole;
        }
    }
    const std::optional<QString> listDay = TaskRowContent::listDayOf(list, today);
    const PendingCompletions none;
    const bool reuses = before && before->dressedFor == grouping;
    whole.contents.reserve(tasks.size());
    whole.places.reserve(static_cast<qsizetype>(tasks.size()));
    std::size_t section = 0;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        while (section < whole.sections.size() && whole.sections[section].end <= i) {
            ++section;
        }
        TaskRowContent content(tasks[i], TaskRowState(tasks[i], none, QDateTime()), std::nullopt, 0, 0, 0, 0, today,
            std::nullopt, 0, std::nullopt, std::nullopt, listDay);
        if (section < whole.sections.size()) {
            content.section = whole.sections[section].id;
        }
        whole.places.insert(content.task.id, i);
        const std::optional<std::size_t> was = reuses ? before->placeOf(content.task.id) : std::nullopt;
        if (was && *before->contents[*was] == content) {
            whole.contents.push_back(before->contents[*was]);
        } else {
            whole.contents.push_back(std::make_shared<const TaskRowContent>(std::move(content)));
        }
    }
    whole.dressedFor = grouping;
    return whole;
}

std::optional<std::size_t> SmartListWhole::placeOf(const QString& id) const
{
    const auto found = places.constFind(id);
    return found == places.cend() ? std::nullopt : std::optional(*found);
}

const SmartListWhole::Section* SmartListWhole::sectionOf(std::size_t at) const
{
    const auto found = std::upper_bound(
        sections.begin(), sections.end(), at, [](std::size_t place, const Section& section) { return place < section.end; });
    return found == sections.end() ? nullptr : &*found;
}

} // namespace tf::app
