/*
 * Turns a selection into the to-dos, title and grouping a window displays. shownTasks reads
 * records by the selection's kind, narrows them with the item filter if the selection is a
 * readable list, and parts them into open and done; the Completed smart list bypasses these steps.
 * Store reads go through orNothing, which turns a TfError into an empty value. The setters store a
 * new value before running the callback, so a callback that reads back sees it.
 */
#include "app/shell/SelectionContents.h"

#include "core/store/Store.h"
#include "platform/clock/Clock.h"
#include "platform/error/TfError.h"

#include <QCoreApplication>

#include <algorithm>

namespace tf::app {

namespace {

QString tr(const char* text)
{
    // The context is part of the translation lookup: under another name these texts would not find
    // their translations.
    return QCoreApplication::translate("SelectionContents", text);
}

// A read that fails counts as nothing read.
template <class F>
auto orNothing(F&& read) -> decltype(read())
{
    // The empty value has the read's own type: no records, no record, or false for a match.
    // Exceptions other than TfError pass through.
    try {
        return read();
    } catch (const TfError&) {
        return {};
    }
}

bool isTagSearch(const QString& text)
{
    // "#milk" is a tag search, "#milk now" a search with words.
    return text.startsWith(u'#') && !text.contains(u' ');
}

} // namespace

SelectionContents::SelectionContents(const Store& store, const Clock& clock, QString userID,
                                     std::function<void()> changed)
    : store_(store), clock_(clock), userID_(std::move(userID)), changed_(std::move(changed))
{
}

QString SelectionContents::today() const
{
    // Worked out on each call, so a window left open past midnight gets the new day at its next
    // read.
    return Store::localDate(clock_.now(), 0);
}

SelectionContents::Shown SelectionContents::shownTasks(const std::optional<Selection>& selection) const
{
    if (!selection)
        return {};
    // Goes straight into the done part, in the store's order and without the item filter.
    if (selection->smartList() == SmartList::Completed)
        return {{}, orNothing([&] { return store_.smartList(SmartList::Completed, today()); })};
    std::vector<TaskRecord> tasks = gather(*selection);
    // The filter is settled against the full list, before anything is erased from it.
    const ItemFilter filter = filterFor(*selection, tasks);
    if (filter != ItemFilter::all()) {
        // A match that throws counts as false, so that item is hidden.
        std::erase_if(tasks, [&](const TaskRecord& task) {
            return !orNothing([&] { return filter.matches(task, store_); });
        });
    }
    return parted(std::move(tasks));
}

SelectionContents::Shown SelectionContents::parted(std::vector<TaskRecord> tasks)
{
    // Counted first so that the done records get their block in one allocation.
    const auto doneCount = std::count_if(tasks.begin(), tasks.end(), [](const TaskRecord& task) { return task.completed; });
    std::vector<TaskRecord> done;
    done.reserve(static_cast<std::size_t>(doneCount));
    // The open ones close up in the block they were read into: a long
    // list's records are moved once, not copied into a second block.
    auto open = tasks.begin();
    // `open` marks the next slot for an open record and never runs ahead of `task`. For open A,
    // done B, open C: A stays, B moves out, and C moves into B's slot.
    for (TaskRecord& task : tasks) {
        if (task.completed) {
            done.push_back(std::move(task));
        } else {
            // Until the first done record both are the same element, and moving a record onto
            // itself could lose its contents.
            if (&*open != &task)
                *open = std::move(task);
            ++open;
        }
    }
    // What remains behind `open` are moved-from records.
    tasks.erase(open, tasks.end());
    // Where the done ones outnumbered the open ones, the room they left is
    // given back.
    if (tasks.capacity() > 2 * tasks.size()) {
        // Ten records read with six done leave four: a capacity of ten exceeds eight, so the block
        // is shrunk.
        tasks.shrink_to_fit();
    }
    return {std::move(tasks), Store::newestCompletedFirst(std::move(done))};
}

std::vector<TaskRecord> SelectionContents::gather(const Selection& selection) const
{
    switch (selection.kind()) {
    case Selection::Case::list:
        return orNothing([&] { return store_.sortedTasks(selection.text()); });
    case Selection::Case::smart:
        // Agents depends on the window's scope instead of the day.
        if (selection.smartList() == SmartList::Agents)
            return orNothing([&] { return store_.agentsList(agentsScope_); });
        return orNothing([&] { return store_.smartList(*selection.smartList(), today()); });
    case Selection::Case::search:
        if (isTagSearch(selection.text()))
            return orNothing([&] { return store_.tagged(selection.text()); });
        return orNothing([&] {
            std::vector<TaskRecord> tasks;
            // The hits live until the loop ends and belong to nobody else, so their records can be
            // moved out. The limit applies here, not to tag searches.
            for (Store::SearchHit& hit : store_.search(selection.text(), searchLimit))
                tasks.push_back(std::move(hit.task));
            return tasks;
        });
    case Selection::Case::folderInvitation:
        break;
    }
    return {};
}

ItemFilter SelectionContents::filterFor(const Selection& selection, const std::vector<TaskRecord>& tasks) const
{
    const std::optional<QString> listID = selection.listID();
    // Anything but a list that can be read stays unfiltered; the store is asked last, after the
    // checks that need no read.
    if (itemFilter_ == ItemFilter::all() || !listID || !orNothing([&] { return store_.fetch<ListRecord>(*listID); }))
        return ItemFilter::all();
    // The optional lets a failed read show as empty, which then means no filtering.
    return orNothing([&] { return std::optional(ItemFilter::applied(itemFilter_, tasks, store_)); })
        .value_or(ItemFilter::all());
}

QString SelectionContents::selectionTitle(const std::optional<Selection>& selection) const
{
    if (!selection)
        return {};
    switch (selection->kind()) {
    case Selection::Case::list: {
        const std::optional<ListRecord> list = orNothing([&] { return store_.fetch<ListRecord>(selection->text()); });
        if (!list)
            return {};
        return list->isInbox ? tr("Inbox") : list->title;
    }
    case Selection::Case::smart:
        return smartListTitle(*selection->smartList());
    case Selection::Case::search:
        return tr("Search: ") + selection->text();
    case Selection::Case::folderInvitation:
        return invitationTitle(selection->text());
    }
    return {};
}

QString SelectionContents::invitationTitle(const QString& membershipID) const
{
    // Looks among the user's own memberships. An unknown id, a missing folder and a failed read
    // all end in the general title.
    const std::optional<QString> title = orNothing([&]() -> std::optional<QString> {
        for (const FolderMembershipRecord& membership : store_.myFolderMemberships()) {
            if (membership.id != membershipID)
                continue;
            if (auto folder = store_.fetch<SharedFolderRecord>(membership.sharedFolderID))
                return folder->title;
            return std::nullopt;
        }
        return std::nullopt;
    });
    return title.value_or(tr("A shared folder"));
}

QString SelectionContents::smartListTitle(SmartList list)
{
    switch (list) {
    case SmartList::Assigned:
        return tr("Assigned to me");
    case SmartList::Starred:
        return tr("Starred");
    case SmartList::Today:
        return tr("Today");
    case SmartList::Tomorrow:
        return tr("Tomorrow");
    case SmartList::Agents:
        return tr("Agents");
    case SmartList::All:
        return tr("All");
    case SmartList::Completed:
        return tr("Completed");
    }
    return {};
}

QString SelectionContents::userName(const std::optional<QString>& userID) const
{
    if (!userID)
        return {};
    // Answered before the store is asked, so one's own name does not depend on a read.
    if (*userID == userID_)
        return tr("Me");
    const std::optional<UserRecord> user = orNothing([&] { return store_.fetch<UserRecord>(*userID); });
    return user ? user->name : tr("Someone");
}

std::optional<TaskRecord> SelectionContents::task(const QString& id) const
{
    return orNothing([&] { return store_.fetch<TaskRecord>(id); });
}

Grouping SelectionContents::grouping(const std::optional<Selection>& selection) const
{
    const std::optional<QString> key = selectionKey(selection);
    if (!key)
        return Grouping::ungrouped;
    // The choice is passed on with the smart list, as a stored grouping may not be offered at this
    // place. A key implies a selection, so the dereference holds.
    const auto chosen = groupings_.find(*key);
    return Grouping::applied(chosen == groupings_.end() ? std::nullopt : std::optional(chosen->second),
        selection->smartList());
}

void SelectionContents::setItemFilter(const ItemFilter& filter)
{
    if (filter == itemFilter_)
        return;
    itemFilter_ = filter;
    if (changed_)
        changed_();
}

void SelectionContents::setGroupings(const std::map<QString, Grouping>& groupings)
{
    if (groupings == groupings_)
        return;
    groupings_ = groupings;
    if (changed_)
        changed_();
}

void SelectionContents::setAgentsScope(AgentsList::Scope scope)
{
    if (scope == agentsScope_)
        return;
    agentsScope_ = scope;
    if (changed_)
        changed_();
}

} // namespace tf::app
