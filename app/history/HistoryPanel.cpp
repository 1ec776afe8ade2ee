/*
 * Shows the history of one to-do or list above a status line and keeps it current. The panel opens
 * with cached entries, if there are some; after that, storeChanged compares the subject's revision
 * with the one last loaded and calls reload() when they differ. Fetches and restores are
 * coroutines that may outlive the panel, so they hold it by QPointer and test it after waiting.
 * Each is paired with begin() and finish() on DeferredWork. A successful restore ends in reload(),
 * so its result arrives the same way as other changes.
 */
#include "app/history/HistoryPanel.h"

#include "app/history/HistoryCache.h"
#include "app/settings/ActivityFont.h"
#include "app/settings/ActivityText.h"
#include "app/settings/ActivityViewController.h"
#include "app/shell/AppModel.h"
#include "app/shell/DeferredWork.h"
#include "app/shell/Questions.h"
#include "core/activity/HistoryRequests.h"
#include "core/model/records/ListRecord.h"
#include "core/model/records/TaskRecord.h"
#include "core/model/values/ShortTimestamp.h"
#include "core/net/DiagnosticLog.h"
#include "core/store/Store.h"
#include "kit/desktop/DesktopColors.h"

#include <QEvent>
#include <QVBoxLayout>

namespace tf::app {

namespace {

// A read that throws is logged and gives nullopt, which storeChanged treats like a subject that is
// gone.
template <class R>
std::optional<R> readRecord(const AppModel& model, const QString& id)
{
    try {
        return model.store().fetch<R>(id);
    } catch (const std::exception& error) {
        qWarning("history: the subject could not be read: %s", qUtf8Printable(DiagnosticLog::describe(error)));
        return std::nullopt;
    }
}

} // namespace

HistoryPanel::HistoryPanel(AppModel& model, HistorySubject subject, bool paintsGround, QWidget* parent)
    : QWidget(parent), model_(&model), subject_(std::move(subject))
{
    setObjectName(QStringLiteral("HistoryPanel"));
    buildViews(paintsGround);
    connect(&model, &AppModel::storeDidChange, this, &HistoryPanel::storeChanged);
    // A newer revision is a newer entry of the history, however alike.
    connect(&model, &AppModel::revisionsDidMove, this, &HistoryPanel::storeChanged);
}

HistoryPanel::~HistoryPanel() = default;

void HistoryPanel::buildViews(bool paintsGround)
{
    ActivityViewController::History history;
    history.subject = subject_;
    // A cached history without entries still counts as loaded, since find() returns null only for
    // a subject with nothing stored. The entries are copied because a later store() replaces the
    // cached vector.
    if (const std::vector<HistoryEntry>* cached = HistoryCache::shared().find(subject_)) {
        history.entries = *cached;
        history.loaded = true;
    }
    // The feed keeps this function, so it holds the panel weakly; a call after the panel is gone
    // does nothing.
    history.restore = [self = QPointer<HistoryPanel>(this)](const HistoryEntry& entry, bool wholeList) {
        if (self) {
            self->restore(entry, wholeList);
        }
    };
    feed_ = new ActivityViewController(*model_, std::move(history));
    feed_->setPaintsGround(paintsGround);
    status_ = new ActivityText(QString(), activityFont(11, QFont::Normal), kit::DesktopColors::secondaryLabel());
    status_->setObjectName(QStringLiteral("historyStatus"));
    status_->setAccessibleName(tr("History status"));

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 10);
    stack->setSpacing(6);
    // Adding the feed and the status, both made without a parent, makes them children of the
    // panel, which then deletes them.
    stack->addWidget(feed_, 1);
    stack->addWidget(status_, 0);
    feed_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    status_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // sizeHint() is computed from the feed's height, so the surrounding layout has to ask again
    // after a reload.
    connect(feed_, &ActivityViewController::reloaded, this, &QWidget::updateGeometry);
}

QString HistoryPanel::statusText() const
{
    return status_->text();
}

void HistoryPanel::setStatus(const QString& text)
{
    status_->setRuns({{text, activityFont(11, QFont::Normal), kit::DesktopColors::secondaryLabel(), {}}});
}

void HistoryPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The status keeps its text in the colours of the new light or dark.
    if (event->type() == QEvent::PaletteChange) {
        setStatus(statusText());
    }
}

QString HistoryPanel::listTitle(const ListRecord& list)
{
    return list.isInbox ? tr("Inbox") : list.title;
}

// Gives nullopt when the model is gone or the subject cannot be had from the store. Otherwise it
// pairs the title to show with the revision that decides about a refetch.
std::optional<HistoryPanel::State> HistoryPanel::subjectState() const
{
    if (!model_) {
        return std::nullopt;
    }
    if (subject_.kind == HistorySubject::Kind::list) {
        const std::optional<ListRecord> list = readRecord<ListRecord>(*model_, subject_.id);
        return list ? std::optional(State{listTitle(*list), list->revision}) : std::nullopt;
    }
    const std::optional<TaskRecord> task = readRecord<TaskRecord>(*model_, subject_.id);
    return task ? std::optional(State{task->title, task->revision}) : std::nullopt;
}

void HistoryPanel::reload()
{
    if (!model_) {
        return;
    }
    const std::optional<State> state = subjectState();
    // Noted before the fetch starts: if the subject moves from revision 7 to 8 while the answer is
    // under way, storeChanged sees 8 against 7 and fetches again.
    loadedRevision_ = state ? std::optional(state->revision) : std::nullopt;
    DeferredWork::shared().begin();
    // A QCoro task starts at once and runs on after its handle is dropped. Engine and subject go
    // in by value because the panel may be deleted before the answer comes.
    static_cast<void>(fetch(QPointer<HistoryPanel>(this), model_->engineHandle(), subject_));
}

QCoro::Task<void> HistoryPanel::fetch(
    QPointer<HistoryPanel> self, std::shared_ptr<SyncEngine> engine, HistorySubject subject)
{
    std::optional<std::vector<HistoryEntry>> entries;
    // Nobody awaits this task, so a failure is turned into missing entries here, and finish()
    // below is still reached to match the begin() in reload().
    try {
        entries = co_await activity::history(*engine, subject);
    } catch (...) {
        qInfo("history: the fetch failed: %s", qUtf8Printable(DiagnosticLog::describe(std::current_exception())));
    }
    if (entries) {
        // Stored even if the panel has gone, so the next one for this subject opens with the
        // answer. It is a copy, as the original is moved into the panel below.
        HistoryCache::shared().store(subject, *entries);
    }
    if (self) {
        if (entries) {
            self->showEntries(std::move(*entries));
        } else {
            self->showFetchFailure();
        }
        emit self->fetched();
    }
    // Last, so that whoever waits for the deferred work to end finds the panel already updated.
    DeferredWork::shared().finish();
}

void HistoryPanel::showEntries(std::vector<HistoryEntry> entries)
{
    // Counted before the move below empties the vector. With fewer than two entries the status is
    // cleared.
    const bool several = entries.size() >= 2;
    // The feed was built with a history in buildViews, so there is one to copy here.
    ActivityViewController::History history = *feed_->history();
    // The answer of most refetches is what shows already: no rows to rebuild.
    if (!history.loaded || history.entries != entries) {
        history.entries = std::move(entries);
        history.loaded = true;
        feed_->setHistory(std::move(history));
        feed_->reload();
    }
    setStatus(several ? tr("Right-click a change to go back to it.") : QString());
}

void HistoryPanel::showFetchFailure()
{
    ActivityViewController::History history = *feed_->history();
    // The entries shown stay; only a first fetch turns "Loading…" into them.
    if (!history.loaded) {
        history.loaded = true;
        feed_->setHistory(std::move(history));
        feed_->reload();
    }
    setStatus(tr("History needs a connection to the server."));
}

void HistoryPanel::storeChanged()
{
    // Runs on both model signals, whichever record they concern. If the subject is gone, no member
    // is touched after onGone(), so that callback may dispose of the panel.
    const std::optional<State> state = subjectState();
    if (!state) {
        if (onGone) {
            onGone();
        }
        return;
    }
    if (onTitle) {
        onTitle(state->title);
    }
    // Changes to other records stop here. An unset loadedRevision_ differs from every revision, so
    // the first signal also fetches if nothing has been loaded yet.
    if (loadedRevision_ != state->revision) {
        reload();
    }
}

// Restoring a single entry starts without a question and works for both kinds of subject.
// Restoring the whole list asks first, and does nothing when the subject is a to-do.
void HistoryPanel::restore(const HistoryEntry& entry, bool wholeList)
{
    if (!model_) {
        return;
    }
    if (!wholeList) {
        setStatus(tr("Restoring\u2026"));
        DeferredWork::shared().begin();
        const std::shared_ptr<SyncEngine> engine = model_->engineHandle();
        // The call is handed the engine itself, not the pointer, so restoring() gets the shared
        // pointer beside it.
        static_cast<void>(restoring(QPointer<HistoryPanel>(this), engine, activity::restore(*engine, entry.id),
            tr("Couldn't restore that (it may have changed meanwhile).")));
        return;
    }
    if (subject_.kind != HistorySubject::Kind::list) {
        return;
    }
    const QString message = tr("Restore the list to %1?").arg(shortTimestamp(entry.at));
    const QString informative = tr("To-dos added since then are deleted, deleted ones come back, and changes are "
                                   "undone. You can undo this from History too.");
    // Made before the question, because `this` cannot tell afterwards whether it still exists. The
    // check below tests it ahead of model_, which is a member and unreadable once the panel is
    // deleted.
    QPointer<HistoryPanel> self(this);
    const bool confirmed = confirm(model_->prompter(), message, informative, tr("Restore"));
    // The question is modal: the panel may have gone while it was asked.
    if (!confirmed || !self || !model_) {
        return;
    }
    setStatus(tr("Restoring\u2026"));
    DeferredWork::shared().begin();
    const std::shared_ptr<SyncEngine> engine = model_->engineHandle();
    static_cast<void>(restoring(self, engine, activity::restoreList(*engine, subject_.id, entry.at),
        tr("Some things couldn't be restored; try again.")));
}

QCoro::Task<void> HistoryPanel::restoring(
    QPointer<HistoryPanel> self, std::shared_ptr<SyncEngine> engine, QCoro::Task<void> call, QString failure)
{
    // `engine` keeps the engine alive until the call has ended.
    static_cast<void>(engine);
    bool restored = false;
    // An exception leaves `restored` false and ends as the failure text in the status line.
    try {
        co_await std::move(call);
        restored = true;
    } catch (...) {
        qInfo("history: a restore failed: %s", qUtf8Printable(DiagnosticLog::describe(std::current_exception())));
    }
    if (self) {
        self->restoreEnded(restored, failure);
    }
    // After a success restoreEnded has already called reload(), whose begin() comes before this
    // finish(). The count therefore does not drop to zero between the restore and the fetch that
    // shows it.
    DeferredWork::shared().finish();
}

void HistoryPanel::restoreEnded(bool restored, const QString& failure)
{
    // The refetch also replaces the "Restoring…" status, whether it succeeds or fails.
    if (restored) {
        reload();
    } else {
        setStatus(failure);
    }
}

QSize HistoryPanel::sizeHint() const
{
    return QSize(width, feed_->sizeHint().height() + statusRoom);
}

} // namespace tf::app
