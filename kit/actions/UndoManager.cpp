/*
 * Records actions in groups and replays them backwards as undo and redo steps. Registrations
 * gather in a stack of open groups; an inner group merges into the one around it, and the
 * outermost becomes a step on the undo stack. With event grouping on, the first registration opens
 * a group that a queued call closes once control is back in the event loop. While a step runs,
 * registrations go to a replay group instead, which becomes the step on the opposite stack. The
 * grouping level equals the number of open groups throughout.
 */
#include "kit/actions/UndoManager.h"

#include <QCoreApplication>

#include <algorithm>

namespace tf::kit {

// One living entry is enough: run skips the dead ones and still performs the rest.
bool UndoManager::Group::alive() const
{
    return std::any_of(entries.begin(), entries.end(), [](const Entry& e) { return e.alive(); });
}

UndoManager::UndoManager(QObject* parent) : QObject(parent) {}

UndoManager::~UndoManager() = default;

void UndoManager::registerUndo(QObject* target, Action action)
{
    // Tested before the replay, so registrations disabled during an undo are missing from its redo
    // step too.
    if (disabled_ > 0) {
        return;
    }
    Entry entry{target, target != nullptr, std::move(action)};
    // A replay neither clears the redo steps nor announces a new step.
    if (replay_) {
        replay_->entries.push_back(std::move(entry));
        return;
    }
    // Must be worked out before the entry is added. Of two registrations in one turn, the first is
    // fresh and the second is not.
    const bool fresh = building_.empty()
        || std::all_of(building_.begin(), building_.end(), [](const Group& g) { return g.entries.empty(); });
    Group* group = openGroup();
    group->entries.push_back(std::move(entry));
    redoStack_.clear();
    if (fresh) {
        emit stepOpened();
    }
    emit changed();
}

UndoManager::Group* UndoManager::openGroup()
{
    if (!building_.empty()) {
        return &building_.back();
    }
    if (groupsByEvent_) {
        building_.emplace_back();
        groupingLevel_ = 1;
        eventGroupOpen_ = true;
        // The serial tells turns' groups apart. If closeStep ends group 1 and a registration opens
        // group 2 in the same turn, the queued call for 1 finds serial 2 and does nothing.
        const int serial = ++eventGroupSerial_;
        QMetaObject::invokeMethod(this, [this, serial] { closeEventGroup(serial); }, Qt::QueuedConnection);
        return &building_.back();
    }
    // Outside any group with event grouping off: the registration is a step
    // of its own.
    undoStack_.emplace_back();
    // Trims from the front with a limit of at least 1, so the group just added stays.
    trim(undoStack_);
    return &undoStack_.back();
}

void UndoManager::closeEventGroup(int serial)
{
    if (!eventGroupOpen_ || serial != eventGroupSerial_) {
        return;
    }
    if (groupingLevel_ > 1) {
        // An explicit group inside this turn's group is still open; the
        // turn's group closes with it.
        closeWhenOuterEnds_ = true;
        return;
    }
    eventGroupOpen_ = false;
    closeWhenOuterEnds_ = false;
    closeTopGroup();
}

// Called with nothing open, this starts a group that no event turn closes; its matching end makes
// it a step.
void UndoManager::beginUndoGrouping()
{
    building_.emplace_back();
    ++groupingLevel_;
}

void UndoManager::endUndoGrouping()
{
    if (groupingLevel_ == 0) {
        throw UndoError(QStringLiteral("endUndoGrouping without a matching beginUndoGrouping"));
    }
    if (groupingLevel_ == 1 && eventGroupOpen_) {
        throw UndoError(QStringLiteral("endUndoGrouping would end the group of this event turn"));
    }
    closeTopGroup();
    // The turn ended while the explicit group was open, so its postponed close happens now.
    if (groupingLevel_ == 1 && eventGroupOpen_ && closeWhenOuterEnds_) {
        closeEventGroup(eventGroupSerial_);
    }
}

// Ends the turn's group early, so that later registrations start another step. With nothing open
// it does nothing.
void UndoManager::closeStep()
{
    if (groupingLevel_ > 1 || (groupingLevel_ == 1 && !eventGroupOpen_)) {
        throw UndoError(QStringLiteral("closeStep inside an open undo group"));
    }
    if (!eventGroupOpen_) {
        return;
    }
    eventGroupOpen_ = false;
    closeWhenOuterEnds_ = false;
    closeTopGroup();
}

void UndoManager::closeTopGroup()
{
    Group inner = std::move(building_.back());
    building_.pop_back();
    --groupingLevel_;
    if (!building_.empty()) {
        Group& outer = building_.back();
        // Appending keeps the order of registration, which run relies on to undo backwards.
        for (Entry& e : inner.entries) {
            outer.entries.push_back(std::move(e));
        }
        if (outer.name.isEmpty()) {
            outer.name = inner.name;
        }
        return;
    }
    push(Side::undo, std::move(inner));
}

void UndoManager::setGroupsByEvent(bool on)
{
    groupsByEvent_ = on;
}

void UndoManager::push(Side side, Group group)
{
    // An empty group leaves no step, yet changed is still emitted.
    if (group.entries.empty()) {
        emit changed();
        return;
    }
    stack(side).push_back(std::move(group));
    trim(stack(side));
    emit changed();
}

void UndoManager::trim(std::deque<Group>& steps) const
{
    // Zero means no limit. With a limit of 3, five steps lose the two oldest.
    if (levels_ <= 0) {
        return;
    }
    while (steps.size() > static_cast<std::size_t>(levels_)) {
        steps.pop_front();
    }
}

// Entries go first, then the steps this left empty. Open groups are not touched, since removing
// one would break the match with the grouping level; callers test those with alive().
void UndoManager::prune() const
{
    for (std::deque<Group>* steps : {&undoStack_, &redoStack_}) {
        for (Group& g : *steps) {
            std::erase_if(g.entries, [](const Entry& e) { return !e.alive(); });
        }
        std::erase_if(*steps, [](const Group& g) { return g.entries.empty(); });
    }
}

void UndoManager::setActionName(const QString& name)
{
    if (replay_) {
        replay_->name = name;
    } else if (!building_.empty()) {
        // The outermost group gets the name, since that is the one that becomes the step. With
        // none open, the latest finished step is renamed.
        building_.front().name = name;
    } else if (!undoStack_.empty()) {
        undoStack_.back().name = name;
    } else {
        return;
    }
    emit changed();
}

bool UndoManager::canUndo() const
{
    prune();
    const bool building = std::any_of(building_.begin(), building_.end(), [](const Group& g) { return g.alive(); });
    return building || !undoStack_.empty();
}

bool UndoManager::canRedo() const
{
    prune();
    return !redoStack_.empty();
}

void UndoManager::undo()
{
    // Closes the turn's group so that an undo in the same turn reverts what was just registered.
    // Explicit groups make it throw instead.
    if (eventGroupOpen_ && groupingLevel_ == 1) {
        eventGroupOpen_ = false;
        closeWhenOuterEnds_ = false;
        closeTopGroup();
    }
    if (groupingLevel_ > 0) {
        throw UndoError(QStringLiteral("undo while an undo group is open"));
    }
    run(Side::undo);
}

void UndoManager::redo()
{
    if (groupingLevel_ > 0 && !(eventGroupOpen_ && groupingLevel_ == 1)) {
        throw UndoError(QStringLiteral("redo while an undo group is open"));
    }
    if (eventGroupOpen_) {
        // A registration in this turn cleared the redo steps already.
        eventGroupOpen_ = false;
        closeWhenOuterEnds_ = false;
        closeTopGroup();
    }
    run(Side::redo);
}

void UndoManager::run(Side from)
{
    prune();
    std::deque<Group>& source = stack(from);
    // An undo or redo called from inside a running action is ignored.
    if (source.empty() || replay_) {
        return;
    }
    // Taken off the stack before it runs, so an action that clears or prunes the stacks cannot
    // disturb the loop.
    Group step = std::move(source.back());
    source.pop_back();
    Group replay;
    replay.name = step.name;
    replay_ = &replay;
    bool& flag = from == Side::undo ? undoing_ : redoing_;
    flag = true;
    // Restores the state even when an action throws; replay_ would otherwise point at a local that
    // is gone.
    struct Reset {
        UndoManager* self;
        bool& flag;
        ~Reset()
        {
            self->replay_ = nullptr;
            flag = false;
        }
    };
    {
        Reset reset{this, flag};
        // Entries A, B, C run as C, B, A. Their inverses are recorded in that order, so the
        // opposite run goes A, B, C.
        for (auto it = step.entries.rbegin(); it != step.entries.rend(); ++it) {
            // Asked again after prune, because an earlier action of this step may have destroyed a
            // later one's target.
            if (it->alive()) {
                it->action();
            }
        }
    }
    // Comes after the reset, so slots on changed find the manager idle again.
    push(from == Side::undo ? Side::redo : Side::undo, std::move(replay));
}

QString UndoManager::undoActionName() const
{
    prune();
    for (const Group& g : building_) {
        if (g.alive()) {
            return building_.front().name;
        }
    }
    return undoStack_.empty() ? QString() : undoStack_.back().name;
}

QString UndoManager::redoActionName() const
{
    prune();
    return redoStack_.empty() ? QString() : redoStack_.back().name;
}

QString UndoManager::undoMenuItemTitle() const
{
    const QString name = undoActionName();
    // "Delete To-Do" gives "Undo Delete To-Do"; a step without a name gives the bare verb.
    return name.isEmpty() ? QCoreApplication::translate("tf::kit::UndoManager", "Undo")
                          : QCoreApplication::translate("tf::kit::UndoManager", "Undo %1").arg(name);
}

QString UndoManager::redoMenuItemTitle() const
{
    const QString name = redoActionName();
    return name.isEmpty() ? QCoreApplication::translate("tf::kit::UndoManager", "Redo")
                          : QCoreApplication::translate("tf::kit::UndoManager", "Redo %1").arg(name);
}

void UndoManager::removeAllActions()
{
    undoStack_.clear();
    redoStack_.clear();
    for (Group& g : building_) {
        // Open groups are emptied but kept, so pending endUndoGrouping calls still find their
        // match.
        g.entries.clear();
    }
    emit changed();
}

void UndoManager::removeAllActions(QObject* target)
{
    // The flag keeps entries registered without a target from matching a null argument.
    auto fromTarget = [target](const Entry& e) { return e.hasTarget && e.target == target; };
    for (std::deque<Group>* steps : {&undoStack_, &redoStack_}) {
        for (Group& g : *steps) {
            std::erase_if(g.entries, fromTarget);
        }
        std::erase_if(*steps, [](const Group& g) { return g.entries.empty(); });
    }
    for (Group& g : building_) {
        std::erase_if(g.entries, fromTarget);
    }
    emit changed();
}

void UndoManager::setLevelsOfUndo(int levels)
{
    // Negative values become 0, no limit; a lower limit trims both stacks at once.
    levels_ = std::max(levels, 0);
    trim(undoStack_);
    trim(redoStack_);
    emit changed();
}

void UndoManager::disableUndoRegistration()
{
    // A count, so nested disables need as many enables.
    ++disabled_;
}

void UndoManager::enableUndoRegistration()
{
    if (disabled_ == 0) {
        throw UndoError(QStringLiteral("enableUndoRegistration without a matching disableUndoRegistration"));
    }
    --disabled_;
}

} // namespace tf::kit
