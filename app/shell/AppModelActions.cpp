/*
 * Turns a window's ticks, reopenings and stars into engine writes, with the feedback that goes
 * with them. A tick is first only marked pending; a delay later, completeDue writes those whose
 * tokens are still current, and the pending mark ends with a later store-change post. Reopening
 * and starring write at once. The writes go through perform, while pendingCompletions_ and
 * actionStarts_ hold what rows show in the meantime.
 */
#include "app/shell/AppModel.h"

#include "app/shell/SlicedLoop.h"
#include "core/net/DiagnosticLog.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"

#include <QHash>

#include <cmath>

namespace tf::app {
namespace {

using Motion = ActionMotion::Action;

std::vector<Motion> actionsOf(Motion::Kind kind, const QStringList& taskIDs)
{
    std::vector<Motion> actions;
    for (const QString& id : taskIDs) {
        actions.push_back(Motion{kind, id});
    }
    return actions;
}

// A star set by a click that its row draws later than this no longer
// animates from the drawing.
constexpr qint64 starDrawWindowMs = 1000;

// The to-dos in the order of their ids, in one read; none for one not
// stored. When that read fails, each is read alone.
std::vector<std::optional<TaskRecord>> storedTasks(const Store& store, const QStringList& taskIDs,
    const std::function<std::optional<TaskRecord>(const QString&)>& alone)
{
    std::vector<std::optional<TaskRecord>> tasks;
    tasks.reserve(static_cast<std::size_t>(taskIDs.size()));
    std::vector<TaskRecord> found;
    try {
        // One bad record can make this joint read throw, so the fallback below reads each id alone
        // and loses only the ones that fail.
        found = store.read([&](sql::Handle& h) { return Store::recordsByID<TaskRecord>(taskIDs, h); });
    } catch (const std::exception&) {
        for (const QString& id : taskIDs) {
            tasks.push_back(alone(id));
        }
        return tasks;
    }
    QHash<QString, const TaskRecord*> byID;
    // The map points into `found`, which must not be changed or moved until the copies are made
    // below.
    for (const TaskRecord& task : found) {
        byID.insert(task.id, &task);
    }
    for (const QString& id : taskIDs) {
        // A missing id gives a null pointer here, so the result keeps one slot per requested id,
        // duplicates included, and callers can index it alongside their own list.
        const TaskRecord* task = byID.value(id);
        tasks.push_back(task ? std::optional(*task) : std::nullopt);
    }
    return tasks;
}

} // namespace

// Gives none both for an id that is not stored and for a failed read; only the failed read is
// logged.
std::optional<TaskRecord> AppModel::storedTask(const QString& taskID) const
{
    try {
        return store_->read([&](sql::Handle& h) { return Store::find<TaskRecord>(taskID, h); });
    } catch (const std::exception& error) {
        qWarning("a to-do could not be read: %s", qUtf8Printable(DiagnosticLog::describe(error)));
        return std::nullopt;
    }
}

void AppModel::setPendingCompletions(PendingCompletions pending)
{
    if (pending == pendingCompletions_) {
        return;
    }
    pendingCompletions_ = std::move(pending);
    emit pendingCompletionsDidChange();
}

void AppModel::endPending(const QStringList& taskIDs)
{
    // One change for all of them: the panes redraw once, not once a to-do.
    PendingCompletions next = pendingCompletions_;
    for (const QString& id : taskIDs) {
        next.end(id);
    }
    setPendingCompletions(std::move(next));
}

// A written tick's pending state ends in the same post as its record's
// change: a row drawn from the open record before the change arrives would
// otherwise show the to-do open again for a frame. The writes name their
// to-dos themselves, the last of them in this very post; a post that
// carries no change names the ended ones (takePendingEnds), so that a pane
// amends those rows alone rather than reading everything afresh. Naming a
// thousand to-dos written slices ago would read them all again.
void AppModel::endPendingWithChange(const QStringList& taskIDs)
{
    pendingEnds_.append(taskIDs);
    noteStoreChange();
}

// Returns whether the pending state changed and emits nothing itself, unlike
// setPendingCompletions, so the signal is left to the caller. A false result can still have filled
// in `change`.
bool AppModel::takePendingEnds(StoreChange& change, bool whole)
{
    if (pendingEnds_.isEmpty()) {
        return false;
    }
    const QStringList ended = std::exchange(pendingEnds_, {});
    // With a and b ended, an empty change becomes one naming a and b, while a change already
    // naming c stays as it is. A whole change must stay empty, because empty ids tell panes to
    // read everything.
    if (change.ids.empty() && !whole) {
        change.ids[EntityType::Case::task] = QSet<QString>(ended.begin(), ended.end());
    }
    PendingCompletions next = pendingCompletions_;
    for (const QString& id : ended) {
        next.end(id);
    }
    if (next == pendingCompletions_) {
        return false;
    }
    pendingCompletions_ = std::move(next);
    return true;
}

CompletionTap AppModel::tapCompletion(const TaskRecord& task, double delay)
{
    const CompletionTap tap = completionTap(task, pendingCompletions_, clock().now());
    switch (tap) {
    case CompletionTap::cancel:
        // Nothing stops the delay already running: it wakes later, and completeDue drops the tick
        // because its token is no longer current.
        endPending({task.id});
        break;
    case CompletionTap::reopen:
        uncomplete({task.id});
        break;
    case CompletionTap::complete:
        complete({task.id}, delay);
        break;
    case CompletionTap::notATodo:
        break;
    }
    return tap;
}

void AppModel::complete(const QStringList& taskIDs, double delay)
{
    QStringList kept;
    const std::vector<std::optional<TaskRecord>> tasks = storedTasks(*store_, taskIDs, [this](const QString& id) { return storedTask(id); });
    for (qsizetype i = 0; i < taskIDs.size(); ++i) {
        // One that cannot be read counts as a to-do: its write then says why.
        const std::optional<TaskRecord>& task = tasks[static_cast<std::size_t>(i)];
        if (!task || task->isTodo()) {
            kept.append(taskIDs[i]);
        }
    }
    completeTodos(kept, delay);
}

void AppModel::completeTodos(const QStringList& todoIDs, double delay)
{
    if (todoIDs.isEmpty()) {
        return;
    }
    // Runs before the pending state is published, so a row redrawn on that signal already finds
    // its check animation's start.
    startActionMotion(actionsOf(Motion::Kind::check, todoIDs));
    std::vector<std::int64_t> tokens;
    PendingCompletions next = pendingCompletions_;
    for (const QString& id : todoIDs) {
        // Tokens stand at the same index as their ids, and completeDue relies on that pairing to
        // tell this tick from one cancelled meanwhile.
        tokens.push_back(next.begin(id, clock().now()));
    }
    setPendingCompletions(std::move(next));
    // The count is in milliseconds: 0.55 s gives 550 and 0.15 s gives 150. Rounding keeps a
    // product just below a whole number from losing a millisecond.
    const auto wait = Clock::Duration(static_cast<Clock::Duration::rep>(std::llround(delay * 1000)));
    static_cast<void>(afterDelay(QPointer<AppModel>(this), sources_.clock, wait, todoIDs, std::move(tokens)));
}

// The model may be destroyed during the sleep, so this is static, holds its arguments by value and
// checks the QPointer before use. A stopped clock ends it without writing anything.
QCoro::Task<void> AppModel::afterDelay(QPointer<AppModel> model, Clock* clock, Clock::Duration delay,
    QStringList taskIDs, std::vector<std::int64_t> tokens)
{
    try {
        co_await clock->sleep(delay);
    } catch (const ClockStopped&) {
        co_return;
    }
    if (model) {
        model->completeDue(taskIDs, tokens);
    }
}

void AppModel::completeDue(const QStringList& taskIDs, const std::vector<std::int64_t>& tokens)
{
    QStringList due;
    for (qsizetype i = 0; i < taskIDs.size(); ++i) {
        if (pendingCompletions_.isCurrent(taskIDs[i], tokens[static_cast<std::size_t>(i)], clock().now())) {
            due.append(taskIDs[i]);
        }
    }
    if (due.isEmpty()) {
        return;
    }
    const QPointer<AppModel> self(this);
    perform(
        [due](SyncEngine& engine) -> QCoro::Task<void> {
            // The captured ids live in the lambda object, not in the coroutine's frame, so
            // whatever runs the action must keep that object alive until the coroutine ends.
            QCoro::Task<void> completing
                = inWriteRuns(due, [&engine](const QStringList& rest, std::chrono::microseconds budget) {
                      return engine.tasks().completeTasks(rest, true, budget);
                  });
            co_await std::move(completing);
        },
        [self, due] {
            // Runs after a failed write too, so a tick that could not be written stops looking
            // done.
            if (self) {
                self->endPendingWithChange(due);
            }
        });
}

void AppModel::uncomplete(const QStringList& taskIDs)
{
    // Ending the pending state first keeps a tick still waiting out its delay from being written
    // after the to-do is reopened.
    endPending(taskIDs);
    perform([taskIDs](SyncEngine& engine) -> QCoro::Task<void> {
        QCoro::Task<void> reopening
            = inWriteRuns(taskIDs, [&engine](const QStringList& rest, std::chrono::microseconds budget) {
                  return engine.tasks().completeTasks(rest, false, budget);
              });
        co_await std::move(reopening);
    });
}

// The stored records only decide which to-dos animate; the write covers every id given. Removing
// stars leaves `kept` empty, so it plays no feedback and clears the single star.
void AppModel::setStarred(const QStringList& taskIDs, bool starred)
{
    QStringList kept;
    if (starred) {
        const std::vector<std::optional<TaskRecord>> tasks = storedTasks(*store_, taskIDs, [this](const QString& id) { return storedTask(id); });
        for (qsizetype i = 0; i < taskIDs.size(); ++i) {
            const std::optional<TaskRecord>& task = tasks[static_cast<std::size_t>(i)];
            if (task && !task->starred) {
                kept.append(taskIDs[i]);
            }
        }
    }
    // Both counts matter: starring three to-dos of which two already have stars keeps one id, yet
    // that is not a single star.
    singleStarID_ = taskIDs.size() == 1 && kept.size() == 1 ? std::optional(kept.front()) : std::nullopt;
    awaitingStarDraw_ = singleStarID_ && !reduceMotion() ? std::optional(clock().now()) : std::nullopt;
    startActionMotion(actionsOf(Motion::Kind::star, kept));
    perform([taskIDs, starred](SyncEngine& engine) -> QCoro::Task<void> {
        for (const QString& id : taskIDs) {
            // An exception here ends the loop, so the ids after the failing one are not updated.
            engine.tasks().updateTask(id, [starred](TaskRecord& t) { t.starred = starred; });
        }
        // Nothing is awaited, so the whole loop runs without giving the event loop a turn; this
        // statement is what makes the lambda a coroutine.
        co_return;
    });
}

void AppModel::startActionMotion(const std::vector<Motion>& actions)
{
    if (actions.empty()) {
        return;
    }
    // One pattern plays per call however many to-dos it names, chosen by the first action, so a
    // call should carry a single kind. It plays even when motion is reduced.
    haptics_->perform(actions.front().kind == Motion::Kind::star ? HapticFeedback::Pattern::alignment
                                                                 : HapticFeedback::Pattern::generic);
    if (reduceMotion()) {
        return;
    }
    actionStarts_.begin(actions, clock().now());
}

std::optional<QDateTime> AppModel::starMotion(const QString& taskID)
{
    const QDateTime now = clock().now();
    const Motion star{Motion::Kind::star, taskID};
    if (singleStarID_ == taskID && awaitingStarDraw_) {
        // Taking the time out lets only the first draw restart the animation. A star set at 0 ms
        // and first drawn at 400 ms starts at 400; first drawn at 1000 ms, it keeps the start
        // setStarred recorded.
        const QDateTime setAt = *std::exchange(awaitingStarDraw_, std::nullopt);
        if (!reduceMotion() && setAt.msecsTo(now) < starDrawWindowMs) {
            actionStarts_.begin(star, now);
        }
    }
    return actionStarts_.start(star, now);
}

std::optional<QDateTime> AppModel::checkMotion(const QString& taskID) const
{
    return actionStarts_.start(Motion{Motion::Kind::check, taskID}, clock().now());
}

void AppModel::announceAgent(const QString& taskID, const std::optional<AgentFace>& face)
{
    // Each face, or its absence, goes to the tracker, but only an update that yields a sentence is
    // read out.
    if (const std::optional<QString> sentence = agentAnnouncements_.update(taskID, face)) {
        announcer_->announce(*sentence);
    }
}

} // namespace tf::app
