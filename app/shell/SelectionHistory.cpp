/*
 * Holds the current selection and selected to-dos, with back and forward stacks of places. Changes
 * go through setSelection, which records the place being left, remembers the new one, clears the
 * selected to-dos and runs the hooks. navigate and the new-account repair call it under flags that
 * hold back part of that work. repairSelection replaces a missing selection or a vanished list
 * with the inbox, or with a starting place while the account is new.
 */
#include "app/shell/SelectionHistory.h"

#include "app/shell/CommandBarMemory.h"
#include "core/store/StartingPlace.h"
#include "core/store/Store.h"
#include "platform/error/TfError.h"
#include "platform/files/BackgroundWriter.h"

#include <QSettings>

#include <algorithm>

namespace tf::app {

// Opens a second QSettings on the same file, so the background writer is not handed the caller's
// object.
SelectionHistory::SelectionHistory(const Store& store, QSettings& settings, Hooks hooks)
    : store_(store), remembered_(std::make_unique<QSettings>(settings.fileName(), settings.format())),
      hooks_(std::move(hooks))
{
}

// Defined where QSettings is a complete type, as deleting it through the unique_ptr requires.
SelectionHistory::~SelectionHistory() = default;

void SelectionHistory::run(const std::function<void()>& hook)
{
    // Calling an empty std::function would throw, so unset hooks are skipped.
    if (hook)
        hook();
}

void SelectionHistory::setSelection(const std::optional<Selection>& selection)
{
    if (selection == selection_)
        return;
    const std::optional<Selection> old = selection_;
    selection_ = selection;
    // A change from anywhere but the new-account repair ends that phase.
    if (!repairing_)
        startsNewAccount_ = false;
    // Runs before the selected to-dos are cleared below, so the place keeps them. While
    // navigating, navigate() fills the stacks itself.
    if (!navigating_ && old) {
        backStack_.push_back(Place{*old, selectedTaskIDs_});
        if (backStack_.size() > backLimit)
            backStack_.erase(backStack_.begin());
        forwardStack_.clear();
    }
    if (selection_)
        remember(*selection_);
    setSelectedTaskIDs({});
    run(hooks_.resetItemFilter);
    run(hooks_.updatePresence);
    run(hooks_.selectionDidChange);
}

void SelectionHistory::remember(const Selection& selection)
{
    const std::optional<QString> key = selection.key();
    // A search or an invitation leaves the last remembered place as it is.
    if (!key)
        return;
    BackgroundWriter::shared().setValue(*remembered_, lastSelectionKey, *key);
    if (const std::optional<QString> listID = selection.listID())
        CommandBarMemory::rememberRecentList(*listID);
}

void SelectionHistory::setSelectedTaskIDs(const QStringList& ids)
{
    if (ids == selectedTaskIDs_)
        return;
    selectedTaskIDs_ = ids;
    run(hooks_.taskSelectionDidChange);
    run(hooks_.updatePresence);
}

void SelectionHistory::navigate(bool back)
{
    std::vector<Place>& source = back ? backStack_ : forwardStack_;
    std::vector<Place>& target = back ? forwardStack_ : backStack_;
    std::optional<Place> place;
    // Places whose list is gone are dropped on the way: with A below a deleted B, going back lands
    // on A.
    while (!source.empty() && !place) {
        Place next = std::move(source.back());
        source.pop_back();
        const std::optional<QString> listID = next.selection.listID();
        if (!listID || listExists(*listID))
            place = std::move(next);
    }
    if (!place)
        return;
    // Must come before setSelection, which overwrites both values.
    if (selection_)
        target.push_back(Place{*selection_, selectedTaskIDs_});
    navigating_ = true;
    setSelection(place->selection);
    // setSelection has just cleared the selected to-dos, so they are restored after it, without
    // those that no longer exist.
    setSelectedTaskIDs(existingTasks(place->taskIDs));
    navigating_ = false;
    // The run inside setSelection came before the to-dos were restored; this one sees the finished
    // state.
    run(hooks_.selectionDidChange);
}

void SelectionHistory::repairSelection()
{
    if (startsNewAccount_ && repairForNewAccount())
        return;
    if (selection_) {
        const std::optional<QString> listID = selection_->listID();
        // Selections other than lists are left alone.
        if (!listID || listExists(*listID))
            return;
    }
    std::vector<ListRecord> lists;
    try {
        lists = store_.lists();
    } catch (const TfError&) {
        setSelection(std::nullopt);
        return;
    }
    for (const ListRecord& list : lists) {
        if (list.isInbox) {
            setSelection(Selection::list(list.id));
            return;
        }
    }
    setSelection(std::nullopt);
}

// The new-account phase: true when it settled the selection.
bool SelectionHistory::repairForNewAccount()
{
    const std::optional<QString> start = StartingPlace::forNewAccount(store_);
    if (!start)
        return false;
    std::vector<ListRecord> lists;
    try {
        lists = store_.lists();
    } catch (const TfError&) {
        lists.clear();
    }
    const Selection wanted = Selection::list(*start);
    if (selection_ != wanted) {
        // Keeps setSelection from ending the new-account phase, which is decided below.
        repairing_ = true;
        setSelection(wanted);
        repairing_ = false;
    }
    std::optional<ListRecord> list;
    try {
        list = store_.fetch<ListRecord>(*start);
    } catch (const TfError&) {
        list.reset();
    }
    // True for no lists as well, so a failed read of them does not by itself end the phase.
    const bool onlyInboxes =
        std::all_of(lists.begin(), lists.end(), [](const ListRecord& each) { return each.isInbox; });
    // While the start is an inbox and no other lists exist, the phase goes on, so a later call can
    // still choose a different start.
    if (!list || !list->isInbox || !onlyInboxes)
        startsNewAccount_ = false;
    return true;
}

std::optional<QString> SelectionHistory::targetListID() const
{
    if (selection_) {
        if (std::optional<QString> listID = selection_->listID())
            return listID;
    }
    return firstInbox();
}

std::optional<Selection> SelectionHistory::lastSelection(const QSettings& settings)
{
    // A missing setting reads as an empty string, which gives no selection.
    return Selection::fromKey(settings.value(lastSelectionKey).toString());
}

bool SelectionHistory::listExists(const QString& listID) const
{
    try {
        return store_.fetch<ListRecord>(listID).has_value();
    } catch (const TfError&) {
        // A failed read counts as a missing list, so navigation skips it.
        return false;
    }
}

QStringList SelectionHistory::existingTasks(const QStringList& ids) const
{
    QStringList kept;
    for (const QString& id : ids) {
        try {
            if (store_.fetch<TaskRecord>(id))
                kept.push_back(id);
        } catch (const TfError&) {
            continue;
        }
    }
    return kept;
}

std::optional<QString> SelectionHistory::firstInbox() const
{
    try {
        for (const ListRecord& list : store_.lists()) {
            if (list.isInbox)
                return list.id;
        }
    } catch (const TfError&) {
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace tf::app
