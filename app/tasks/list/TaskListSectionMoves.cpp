// A long list in sections takes a change that moves to-dos as an edit of
// its drawn rows, as a plain long list does: nothing is grouped or read
// again. Each changed to-do's rows are taken out of the sections it was
// drawn in, and its new rows go into the sections already drawn, each found
// at its place in the list's order by a binary search of the section's
// rows. A section left empty loses its header; one not drawn opens with
// its header where the grouping puts it. A change whose rows are not found
// reads the whole again. By agent status, the agents' to-dos whose work
// went quiet since they were drawn move the same way, unchanged.

#include "app/tasks/list/TaskListViewController.h"

#include "app/shell/AppModel.h"
#include "app/shell/PlaceEdits.h"
#include "app/tasks/list/TaskTableView.h"
#include "core/present/GroupingStore.h"
#include "core/store/Store.h"

#include <algorithm>
#include <utility>

namespace tf::app {

namespace {

using Row = TaskListRow;

// The moved to-dos' sections are read from the store and their rows made
// whole, all in one read each: more are left to the whole read again.
constexpr std::size_t movedAtOnce = 256;

// By agent status the one section whose to-dos turn in time, to quiet.
constexpr char16_t workingSection[] = u"status:working";

struct DrawnSection {
    QString id;
    std::size_t header = 0;
    // One past its last row.
    std::size_t end = 0;
};

// The drawn rows: the sections, then the toggle where some to-dos are done,
// then the done ones when they are listed.
struct Layout {
    std::vector<DrawnSection> sections;
    std::size_t openEnd = 0;

    const DrawnSection* section(const QString& id) const
    {
        const auto found = std::find_if(sections.begin(), sections.end(), [&](const DrawnSection& s) { return s.id == id; });
        return found == sections.end() ? nullptr : &*found;
    }
};

std::optional<Layout> layoutOf(const std::vector<Row>& rows, qsizetype done, bool listed)
{
    Layout layout;
    std::size_t at = 0;
    while (at < rows.size() && rows[at].kind() == Row::Kind::header) {
        const TaskRowContent* first = at + 1 < rows.size() ? rows[at + 1].content() : nullptr;
        if (!first || !first->section) {
            return std::nullopt;
        }
        DrawnSection section{*first->section, at, at + 1};
        while (section.end < rows.size() && rows[section.end].kind() == Row::Kind::task) {
            ++section.end;
        }
        at = section.end;
        layout.sections.push_back(std::move(section));
    }
    layout.openEnd = at;
    const std::size_t rest = done > 0 ? 1 + static_cast<std::size_t>(listed ? done : 0) : 0;
    if (rows.size() - at != rest || (done > 0 && rows[at].kind() != Row::Kind::completedToggle)) {
        return std::nullopt;
    }
    return layout;
}

// A row to come: before the drawn row `at` (counted before the edit), in
// its section, a changed to-do at its place among the open or done to-dos,
// or the header of a section not drawn.
struct Placing {
    std::size_t at = 0;
    qsizetype place = 0;
    std::optional<QString> section;
    const TaskRecord* task = nullptr;
    // 0 in a drawn section; in one not drawn, 1 + its rank among those.
    std::size_t fresh = 0;
    // A header's title.
    std::optional<QString> header;
};

bool comesFirst(const Placing& a, const Placing& b)
{
    if (a.at != b.at) {
        return a.at < b.at;
    }
    if (a.fresh != b.fresh) {
        return a.fresh < b.fresh;
    }
    if (a.header.has_value() != b.header.has_value()) {
        return a.header.has_value();
    }
    return a.place < b.place;
}

// Where each section not drawn goes: before the header of the first drawn
// section the grouping puts after it, or after the last. A grouping orders
// its sections by their own keys, whatever to-dos they hold, so grouping a
// to-do of each drawn section with the moved ones gives the order.
std::optional<std::vector<std::size_t>> freshSectionPlaces(const Store& store, Grouping grouping, const Layout& layout,
    const std::vector<Row>& drawn, const std::vector<QString>& fresh, std::vector<TaskRecord> moved, const QDateTime& now)
{
    for (const DrawnSection& section : layout.sections) {
        moved.push_back(drawn[section.header + 1].content()->task);
    }
    std::optional<std::vector<present::TaskSection>> grouped;
    try {
        grouped = present::sections(store, moved, grouping, Store::localDate(now, 0), now);
    } catch (const std::exception& error) {
        qWarning("the order of a new section could not be read: %s", error.what());
        return std::nullopt;
    }
    if (!grouped) {
        return std::nullopt;
    }
    QHash<QString, std::size_t> rank;
    for (const present::TaskSection& section : *grouped) {
        rank.insert(section.id, static_cast<std::size_t>(rank.size()));
    }
    std::vector<std::size_t> places;
    for (const QString& id : fresh) {
        if (!rank.contains(id)) {
            return std::nullopt;
        }
        std::size_t at = layout.openEnd;
        for (const DrawnSection& section : layout.sections) {
            if (rank.value(section.id) > rank.value(id)) {
                at = section.header;
                break;
            }
        }
        places.push_back(at);
    }
    return places;
}

std::size_t countBelow(const std::vector<std::size_t>& sorted, std::size_t row)
{
    return static_cast<std::size_t>(std::lower_bound(sorted.begin(), sorted.end(), row) - sorted.begin());
}

// Where a to-do goes in a drawn section: before the first row left in it
// that the list shows after the to-do. The rows left keep the list's order
// among themselves; rows taken out (`removals`, sorted) are passed over.
std::size_t placeInSection(const std::vector<Row>& drawn, const ShownListTasks& shown, const DrawnSection& section,
    const TaskRecord& task, const std::vector<std::size_t>& removals)
{
    std::size_t low = section.header + 1;
    std::size_t high = section.end;
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        std::size_t looked = mid;
        while (looked < high && std::binary_search(removals.begin(), removals.end(), looked)) {
            ++looked;
        }
        if (looked == high || shown.showsBefore(task, drawn[looked].content()->task)) {
            high = mid;
        } else {
            low = looked + 1;
        }
    }
    return low;
}

// The row of a to-do in a drawn section, as the list showed it: the rows
// are in the list's order.
std::optional<std::size_t> rowInSection(
    const std::vector<Row>& drawn, const ShownListTasks& shown, const DrawnSection& section, const TaskRecord& task)
{
    const auto first = drawn.begin() + static_cast<std::ptrdiff_t>(section.header + 1);
    const auto end = drawn.begin() + static_cast<std::ptrdiff_t>(section.end);
    const auto at = std::lower_bound(
        first, end, task, [&](const Row& row, const TaskRecord& t) { return shown.showsBefore(row.content()->task, t); });
    if (at == end || at->content()->task.id != task.id) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(at - drawn.begin());
}

// By agent status a to-do's section follows its acts and the clock, not
// its record alone: where it was drawn is looked up in the few sections
// drawn. One found in none is left out.
QHash<QString, std::vector<std::pair<QString, QString>>> drawnSectionsOfEach(
    const std::vector<Row>& drawn, const ShownListTasks& shown, const Layout& layout, const std::vector<TaskRecord>& tasks)
{
    QHash<QString, std::vector<std::pair<QString, QString>>> out;
    for (const TaskRecord& task : tasks) {
        for (const DrawnSection& section : layout.sections) {
            if (rowInSection(drawn, shown, section, task)) {
                out[task.id].emplace_back(section.id, QString());
            }
        }
    }
    return out;
}

} // namespace

// By agent status a to-do no agent holds sits among those of no agent's
// whatever the time: only an agent's to-do follows the clock and its acts.
// An assignee not stored is taken for an agent.
bool TaskListViewController::sectionsFollowTheClock(const ShownListTasks::Changes& changes) const
{
    if (model_->grouping() != Grouping::status) {
        return false;
    }
    QSet<QString> assignees;
    for (const auto& [id, change] : changes) {
        for (const std::optional<TaskRecord>* task : {&change.shownAs, &change.task}) {
            if (*task && (*task)->assigneeID) {
                assignees.insert(*(*task)->assigneeID);
            }
        }
    }
    try {
        for (const QString& id : std::as_const(assignees)) {
            const std::optional<UserRecord> user = model_->store().fetch<UserRecord>(id);
            if (!user || user->isAgent()) {
                return true;
            }
        }
    } catch (const std::exception& error) {
        qWarning("the changed to-dos' assignees could not be read: %s", error.what());
        return true;
    }
    return false;
}

bool TaskListViewController::sectionsTake(const ShownListTasks::Changes& changes, std::optional<QDateTime>& turnsAt) const
{
    turnsAt.reset();
    if (!sectionsFollowTheClock(changes)) {
        return true;
    }
    // The rows drawn stand as grouped until a status among them turns; the
    // changed ones' are read at the clock's now, and turn in their own time.
    if (!drawnStatusesStand()) {
        return false;
    }
    std::vector<TaskRecord> open;
    for (const auto& [id, change] : changes) {
        if (change.now && *change.now < shownList_->openCount()) {
            open.push_back(*change.task);
        }
    }
    if (open.empty()) {
        return true;
    }
    const QDateTime now = model_->clock().now();
    try {
        const std::optional<present::TimedSections> timed = model_->store().read([&](sql::Handle& h) {
            return present::sectionsAt(h, open, Grouping::status, Store::localDate(now, 0), now);
        });
        if (!timed) {
            return false;
        }
        turnsAt = timed->turnsAt;
        return true;
    } catch (const std::exception& error) {
        qWarning("the changed to-dos' statuses could not be read: %s", error.what());
        return false;
    }
}

void TaskListViewController::noteStatusesTurnAt(const std::optional<QDateTime>& turnsAt)
{
    if (drawnStatuses_ && turnsAt && (!drawnStatuses_->turnsAt || *turnsAt < *drawnStatuses_->turnsAt)) {
        drawnStatuses_->turnsAt = turnsAt;
    }
}

void TaskListViewController::moveTurnedStatuses()
{
    const auto& selection = model_->selection();
    if (model_->grouping() != Grouping::status || !drawn_ || !shownList_ || !drawnStatuses_
        || drawnStatuses_->tasks.lock() != shownList_ || !drawnStatuses_->turnsAt || !selection
        || selection->kind() != Selection::Case::list || selection->text() != shownList_->listID()) {
        return;
    }
    const QDateTime now = model_->clock().now();
    const QString today = Store::localDate(now, 0);
    const std::optional<Layout> layout = layoutOf(*drawn_, shownList_->doneCount(), showCompleted());
    if (now < *drawnStatuses_->turnsAt || drawnStatuses_->groupedAt > now || drawnDay_ != today || !layout) {
        return;
    }
    std::vector<TaskRecord> working;
    if (const DrawnSection* section = layout->section(QString::fromUtf16(workingSection))) {
        for (std::size_t row = section->header + 1; row < section->end; ++row) {
            working.push_back((*drawn_)[row].content()->task);
        }
    }
    if (working.size() > movedAtOnce) {
        return;
    }
    std::optional<present::TimedSections> timed;
    try {
        timed = model_->store().read(
            [&](sql::Handle& h) { return present::sectionsAt(h, working, Grouping::status, today, now); });
    } catch (const std::exception& error) {
        qWarning("the statuses drawn could not be read again: %s", error.what());
        return;
    }
    if (!timed) {
        return;
    }
    QSet<QString> turned;
    std::vector<TaskRecord> turnedTasks;
    for (present::TaskSection& section : timed->sections) {
        if (section.id == workingSection) {
            continue;
        }
        for (TaskRecord& task : section.tasks) {
            turned.insert(task.id);
            turnedTasks.push_back(std::move(task));
        }
    }
    // The turned ones are taken as they are drawn: only their sections move.
    const DrawnStatuses before = *drawnStatuses_;
    drawnStatuses_->groupedAt = now;
    drawnStatuses_->turnsAt = timed->turnsAt;
    if (!turned.isEmpty() && !moveInSections(shownList_->apply(turned, std::move(turnedTasks)))) {
        drawnStatuses_ = before;
    }
}

bool TaskListViewController::moveInSections(const ShownListTasks::Changes& changes)
{
    const QDateTime now = model_->clock().now();
    const QString today = Store::localDate(now, 0);
    std::optional<QDateTime> turnsAt;
    if (!groupedApart() || heldStarStart_ || drawnDay_ != today || changes.size() > movedAtOnce || pendingInvitation()
        || !sectionsTake(changes, turnsAt)) {
        return false;
    }
    const qsizetype openBefore = shownList_->openBefore();
    const qsizetype doneBefore = shownList_->doneBefore();
    const qsizetype openAfter = shownList_->openCount();
    const qsizetype doneAfter = shownList_->doneCount();
    const bool listed = showCompleted();
    const std::optional<Layout> layout = layoutOf(*drawn_, doneBefore, listed);
    const QStringList wanted = model_->selectedTaskIDs();
    if (openAfter + doneAfter == 0 || !layout || !tableSelectsOnly(QSet<QString>(wanted.begin(), wanted.end()))) {
        return false;
    }

    // The sections each changed to-do was drawn in and falls in now, read
    // once for all.
    std::vector<TaskRecord> shownOpen;
    std::vector<TaskRecord> nowOpen;
    for (const auto& [id, changed] : changes) {
        if (changed.was && *changed.was < openBefore) {
            if (!changed.shownAs) {
                return false;
            }
            shownOpen.push_back(*changed.shownAs);
        }
        if (changed.now && *changed.now < openAfter) {
            nowOpen.push_back(*changed.task);
        }
    }
    const std::optional<QHash<QString, SectionNames>> wasIn = shownOpen.empty()
        ? std::optional(QHash<QString, SectionNames>())
        : model_->grouping() == Grouping::status ? std::optional(drawnSectionsOfEach(*drawn_, *shownList_, *layout, shownOpen))
                                                 : sectionsOfEach(shownOpen, today, now);
    const std::optional<QHash<QString, SectionNames>> isIn
        = nowOpen.empty() ? std::optional(QHash<QString, SectionNames>()) : sectionsOfEach(nowOpen, today, now);
    if (!wasIn || !isIn) {
        return false;
    }

    // 1. The rows each changed to-do had.
    std::vector<std::size_t> removals;
    for (const auto& [id, changed] : changes) {
        if (!changed.was) {
            continue;
        }
        if (*changed.was >= openBefore) {
            if (listed) {
                const std::size_t row = layout->openEnd + 1 + static_cast<std::size_t>(*changed.was - openBefore);
                const TaskRowContent* content = (*drawn_)[row].content();
                if (!content || content->task.id != id) {
                    return false;
                }
                removals.push_back(row);
            }
            continue;
        }
        const auto was = wasIn->constFind(id);
        if (was == wasIn->constEnd()) {
            return false;
        }
        // A to-do has a row in each of its sections.
        for (const auto& [sectionID, title] : *was) {
            const DrawnSection* section = layout->section(sectionID);
            const std::optional<std::size_t> row
                = section ? rowInSection(*drawn_, *shownList_, *section, *changed.shownAs) : std::nullopt;
            if (!row) {
                return false;
            }
            removals.push_back(*row);
        }
    }
    std::sort(removals.begin(), removals.end());

    // 2. Where its new rows go.
    std::vector<Placing> placings;
    std::vector<Placing> donePlacings;
    QStringList fresh;
    std::vector<TaskRecord> movedFresh;
    for (const auto& [id, changed] : changes) {
        if (!changed.now) {
            continue;
        }
        if (*changed.now >= openAfter) {
            if (listed) {
                donePlacings.push_back({0, *changed.now - openAfter, std::nullopt, &*changed.task, 0, std::nullopt});
            }
            continue;
        }
        const auto is = isIn->constFind(id);
        if (is == isIn->constEnd()) {
            return false;
        }
        for (const auto& [sectionID, title] : *is) {
            if (const DrawnSection* section = layout->section(sectionID)) {
                placings.push_back({placeInSection(*drawn_, *shownList_, *section, *changed.task, removals),
                    *changed.now, sectionID, &*changed.task, 0, std::nullopt});
                continue;
            }
            if (!fresh.contains(sectionID)) {
                fresh.append(sectionID);
                placings.push_back({0, 0, sectionID, nullptr, static_cast<std::size_t>(fresh.size()), title});
            }
            movedFresh.push_back(*changed.task);
            placings.push_back({0, *changed.now, sectionID, &*changed.task,
                static_cast<std::size_t>(fresh.indexOf(sectionID) + 1), std::nullopt});
        }
    }
    // Sections not drawn open where the grouping puts them.
    if (!fresh.isEmpty()) {
        const std::optional<std::vector<std::size_t>> at = freshSectionPlaces(
            model_->store(), model_->grouping(), *layout, *drawn_, {fresh.begin(), fresh.end()}, std::move(movedFresh), now);
        if (!at) {
            return false;
        }
        for (Placing& p : placings) {
            if (p.fresh > 0) {
                p.at = (*at)[p.fresh - 1];
            }
        }
    }
    std::sort(placings.begin(), placings.end(), &comesFirst);

    // 3. The headers of sections left empty go too, and the toggle once
    // nothing is done.
    for (const DrawnSection& section : layout->sections) {
        const std::size_t rows = section.end - section.header - 1;
        const std::size_t taken = countBelow(removals, section.end) - countBelow(removals, section.header);
        const bool filled = std::any_of(placings.begin(), placings.end(), [&](const Placing& p) { return p.section == section.id; });
        if (taken == rows && !filled) {
            removals.insert(std::lower_bound(removals.begin(), removals.end(), section.header), section.header);
        }
    }
    if (doneBefore > 0 && doneAfter == 0) {
        removals.push_back(layout->openEnd);
        std::sort(removals.begin(), removals.end());
    }

    // 4. The rows made, at their places counted after the edit.
    const Store& store = model_->store();
    const PendingCompletions& pending = model_->pendingCompletions();
    std::vector<std::pair<qsizetype, Row>> coming;
    std::vector<TaskRecord> shownNow;
    for (const auto& [id, changed] : changes) {
        if (changed.now && (*changed.now < openAfter || listed)) {
            shownNow.push_back(*changed.task);
        }
    }
    // Reads cost even for no to-dos.
    const std::vector<TaskRowContent> contents = shownNow.empty()
        ? std::vector<TaskRowContent>()
        : TaskRowContent::makeAll(shownNow, store, pending, false, std::nullopt, now);
    QHash<QString, const TaskRowContent*> made;
    for (const TaskRowContent& content : contents) {
        made.insert(content.task.id, &content);
    }
    const auto rowOf = [&](const Placing& p) {
        if (p.header) {
            return Row::header(*p.header, sectionOwner(*p.section));
        }
        TaskRowContent inRow = *made.value(p.task->id);
        inRow.section = p.section;
        return Row::task(std::move(inRow));
    };
    for (std::size_t i = 0; i < placings.size(); ++i) {
        coming.emplace_back(static_cast<qsizetype>(placings[i].at - countBelow(removals, placings[i].at) + i), rowOf(placings[i]));
    }
    const std::size_t openEndAfter = layout->openEnd - countBelow(removals, layout->openEnd) + placings.size();
    if (doneBefore == 0 && doneAfter > 0) {
        coming.emplace_back(static_cast<qsizetype>(openEndAfter), Row::completedToggle(static_cast<int>(doneAfter), listed));
    }
    std::sort(donePlacings.begin(), donePlacings.end(), [](const Placing& a, const Placing& b) { return a.place < b.place; });
    for (const Placing& p : donePlacings) {
        coming.emplace_back(static_cast<qsizetype>(openEndAfter + 1) + p.place, rowOf(p));
    }

    // 5. The edit, drawn.
    for (const auto& [id, changed] : changes) {
        drawnCompleting_.remove(id);
    }
    std::vector<int> insertions;
    for (const auto& [row, value] : coming) {
        if (const TaskRowContent* content = value.content()) {
            noteCompleting(*content);
        }
        insertions.push_back(static_cast<int>(row));
    }
    PlaceEdits::replaceAt(*drawn_, std::vector<qsizetype>(removals.begin(), removals.end()), std::move(coming));
    noteStatusesTurnAt(turnsAt);
    showRowEdit(std::vector<int>(removals.begin(), removals.end()), insertions,
        redrawnAfterEdit(openEndAfter, doneBefore, doneAfter, changes), wanted);
    return true;
}

} // namespace tf::app
