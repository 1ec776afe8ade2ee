/*
 * Exchanges data with the program's extensions during a session: it imports captured items and
 * widget ticks, and publishes the search index and the extensions' files. startHandoff must run
 * before any drain, as it makes the alerted_ record the drains share; startTriggers then sets up
 * the events that lead to drainSharedInbox. Store changes lead to scheduleSpotlightIndex and,
 * after a delay, to a refresh on two background queues. At sign-out clearHandoff queues the
 * deletions on those same queues and handoffCleared waits for them. Coroutines that touch the
 * delegate after a wait hold it by QPointer.
 */
#include "app/launch/AppDelegate.h"

#include "app/capture/CaptureImportError.h"
#include "app/launch/AlertedSentences.h"
#include "app/shell/AppHome.h"
#include "core/handoff/ExtensionFiles.h"
#include "core/handoff/ImportShared.h"
#include "core/handoff/SharedInbox.h"
#include "core/handoff/SpotlightIndex.h"
#include "core/handoff/WidgetActions.h"
#include "core/net/DiagnosticLog.h"
#include "core/net/UserFacingError.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"

#include <QCoro/QCoroFuture>
#include <QGuiApplication>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace tf::app {
namespace {

constexpr Clock::Duration refreshDelay = std::chrono::seconds(1);
constexpr Clock::Duration drainInterval = std::chrono::seconds(15);

// A drain step's failures: the first whose sentence this session has not
// shown yet is thrown, for the write path to log and alert; every other one
// is only logged. A second new sentence of the same run is shown by the
// next drain, so one drain never stacks alerts.
struct FailureReport {
    // Shared, so a write still running keeps its session's record when startHandoff makes a new
    // one.
    std::shared_ptr<AlertedSentences> alerted;
    DiagnosticLog* log = nullptr;
    Clock* clock = nullptr;

    void raise(const std::vector<std::exception_ptr>& failures) const
    {
        std::exception_ptr shown;
        for (const std::exception_ptr& failure : failures) {
            // firstTime is not asked once a failure is chosen, so a later sentence stays unshown
            // for next time. With new failures A and B, the first drain throws A and logs B; the
            // next logs A and throws B.
            if (!shown && alerted->firstTime(UserFacingError::words(failure))) {
                shown = failure;
            } else {
                log->record(QStringLiteral("edit"), DiagnosticLog::describe(failure), clock->now());
            }
        }
        if (shown) {
            std::rethrow_exception(shown);
        }
    }
};

QCoro::Task<void> applyTicks(SyncEngine& engine, std::optional<QString> container, FailureReport report)
{
    std::exception_ptr failure;
    try {
        applyWidgetActions(engine, container);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        report.raise({failure});
    }
    co_return;
}

// Copied into the write, which may still run when the session ends; the two pointers read null if
// their objects are gone by then.
struct ImportPlan {
    QString inbox;
    std::optional<QString> container;
    QString copies;
    QPointer<AppDelegate> delegate;
    QPointer<AppModel> model;
};

QCoro::Task<void> importItems(SyncEngine& engine, ImportPlan plan, FailureReport report)
{
    ImportResult result;
    std::vector<std::exception_ptr> failures;
    // A failure of the whole import joins the failures of single items, and report.raise picks
    // among them together.
    try {
        result = importShared(engine, plan.inbox, plan.container, plan.copies);
    } catch (...) {
        failures.push_back(std::current_exception());
    }
    for (const ImportResult::Failure& failure : result.failures) {
        failures.push_back(std::make_exception_ptr(CaptureImportError(failure.message, failure.words)));
    }
    if (!result.tasks.empty()) {
        // Held in a local: GCC 12 mishandles temporaries inside a co_await.
        QCoro::Task<void> described = describeLinks(engine, result.tasks);
        co_await std::move(described);
        // Announced before raise, which may throw: the items that did arrive get their toast even
        // when others failed.
        if (plan.delegate && plan.model) {
            plan.delegate->announceSharedItems(result.tasks, *plan.model);
        }
    }
    report.raise(failures);
}

// The first inbox list; none when there is none yet or the lists cannot be
// read, and the items wait for a later drain.
std::optional<QString> inboxOf(const Store& store)
{
    try {
        for (const ListRecord& list : store.lists()) {
            if (list.isInbox) {
                return list.id;
            }
        }
    } catch (const TfError& error) {
        qWarning("shared inbox: the lists could not be read: %s", error.what());
    }
    return std::nullopt;
}

} // namespace

SpotlightIndex& AppDelegate::searchIndex() const
{
    return setup_.searchIndex ? *setup_.searchIndex : SpotlightIndex::shared();
}

void AppDelegate::startHandoff(AppModel& model)
{
    // A fresh record for each session, so a sentence shown in an earlier one can be shown again.
    alerted_ = std::make_shared<AlertedSentences>();
    ExtensionFiles::begin(model.account().userID, setup_.container);
}

void AppDelegate::startTriggers(AppModel& model)
{
    QPointer<AppDelegate> self(this);
    connect(&model, &AppModel::storeDidChange, this, [self, &model] {
        // A late change from a model that is no longer the session's is ignored; the captured
        // reference is compared by address and not read.
        if (self && self->model_.get() == &model) {
            self->scheduleSpotlightIndex();
        }
    });
    scheduleSpotlightIndex();
    const auto drain = [self] {
        if (self) {
            self->drainSharedInbox();
        }
    };
    triggers_.push_back(connect(qApp, &QGuiApplication::applicationStateChanged, this,
        [drain](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) {
                drain();
            }
        }));
    SharedInbox::observeAdded(drain, setup_.container);
    // The task object is dropped but the loop goes on, as a QCoro task starts at once and is not
    // cancelled with its handle.
    static_cast<void>(drainEvery(self, setup_.sources.clock));
    // The loop sleeps before its first drain, so items left while the program was closed are
    // fetched here.
    drain();
}

QCoro::Task<void> AppDelegate::drainEvery(QPointer<AppDelegate> self, Clock* clock)
{
    try {
        while (self) {
            // The clock is passed in, because after the sleep self may be null and setup_ out of
            // reach.
            co_await clock->sleep(drainInterval);
            if (self) {
                self->drainSharedInbox();
            }
        }
    } catch (const ClockStopped&) {
        // The clock went first: there is nothing left to drain for.
    }
}

void AppDelegate::drainSharedInbox()
{
    // During a sign-out no new import starts; what waits stays in the container for a later drain.
    if (!model_ || signingOut_) {
        return;
    }
    drainWidgetTicks(*model_);
    drainCapturedItems(*model_);
}

void AppDelegate::drainWidgetTicks(AppModel& model)
{
    // Checked first, or the fifteen-second loop would start a write each time with nothing to
    // apply.
    if (WidgetActions::queued(setup_.container).isEmpty()) {
        return;
    }
    FailureReport report{alerted_, setup_.sources.log ? setup_.sources.log : &DiagnosticLog::shared(),
        setup_.sources.clock};
    model.perform([container = setup_.container, report](SyncEngine& engine) {
        return applyTicks(engine, container, report);
    });
}

void AppDelegate::drainCapturedItems(AppModel& model)
{
    const std::vector<SharedInbox::Item> items = SharedInbox::pendingFor(model.account().userID, setup_.container);
    // none_of is true for an empty list as well, so having no items and having only items with
    // unusable ids both end here without a write.
    if (std::none_of(items.begin(), items.end(), [](const SharedInbox::Item& item) { return item.hasFileSafeID(); })) {
        return;
    }
    const std::optional<QString> inbox = inboxOf(model.store());
    if (!inbox) {
        return;
    }
    ImportPlan plan{*inbox, setup_.container, AppHome::path(AppHome::uploadFolder()), this, &model};
    FailureReport report{alerted_, setup_.sources.log ? setup_.sources.log : &DiagnosticLog::shared(),
        setup_.sources.clock};
    model.perform([plan, report](SyncEngine& engine) { return importItems(engine, plan, report); });
}

void AppDelegate::announceSharedItems(const std::vector<TaskRecord>& tasks, AppModel& model)
{
    if (tasks.empty()) {
        return;
    }
    const QString message = tasks.size() == 1
        ? tr("Added “%1” from the Share menu").arg(tasks.front().title)
        : tr("Added %1 to-dos from the Share menu").arg(static_cast<qlonglong>(tasks.size()));
    emit model.showToast(message, false);
}

void AppDelegate::scheduleSpotlightIndex()
{
    // Later changes join the refresh already waiting and do not put it off: commits at 0 and 600
    // ms give one refresh at 1000 ms.
    if (indexQueued_) {
        return;
    }
    indexQueued_ = true;
    static_cast<void>(refreshAfterDelay(QPointer<AppDelegate>(this), setup_.sources.clock));
}

QCoro::Task<void> AppDelegate::refreshAfterDelay(QPointer<AppDelegate> self, Clock* clock)
{
    try {
        co_await clock->sleep(refreshDelay);
    } catch (const ClockStopped&) {
        co_return;
    }
    if (self) {
        QCoro::Task<void> refresh = self->refreshIndexAndExtensionFiles();
        co_await std::move(refresh);
    }
}

QCoro::Task<void> AppDelegate::refreshIndexAndExtensionFiles()
{
    // Reset before the store is read, so a change during this refresh queues another one.
    indexQueued_ = false;
    if (!model_ || signingOut_) {
        co_return;
    }
    QPointer<AppDelegate> self(this);
    // A count and not a flag, since a new refresh can start while this one is awaited.
    ++refreshing_;
    // Held here, so the last hold on the database is let go on this thread.
    const std::shared_ptr<Store> store = model_->storeHandle().lock();
    // The workers get a raw pointer; the shared hold stays in this coroutine until both have been
    // awaited.
    const Store* stored = store.get();
    SpotlightIndex* index = &searchIndex();
    QFuture<void> indexed = QtConcurrent::run(indexQueue_.get(), [stored, index] { index->update(*stored); });
    const Account account = model_->account();
    QFuture<bool> published = QtConcurrent::run(filesQueue_.get(),
        [stored, account, secrets = setup_.secrets, clock = setup_.sources.clock, container = setup_.container] {
            return ExtensionFiles::publish(
                *stored, account.userID, WidgetActions::Auth{account.server, account.token}, *secrets, *clock, container);
        });
    // Both are awaited whatever the other did: they read the store held here.
    // Neither writer's failure is the user's business; the next refresh
    // tries again.
    bool changed = false;
    try {
        changed = co_await published;
    } catch (const std::exception& error) {
        qWarning("refresh: the extensions' files: %s", error.what());
    }
    try {
        co_await indexed;
    } catch (const std::exception& error) {
        qWarning("refresh: the search index: %s", error.what());
    }
    if (!self) {
        co_return;
    }
    --self->refreshing_;
    // Widgets reload when publish reports a change; a failed publish leaves changed false.
    if (changed && self->setup_.hooks.reloadWidgets) {
        self->setup_.hooks.reloadWidgets();
    }
}

void AppDelegate::clearHandoff()
{
    SpotlightIndex* index = &searchIndex();
    // Queued behind any refresh under way, which therefore cannot undo them.
    clearing_.push_back(QtConcurrent::run(indexQueue_.get(), [index] { index->clear(); }));
    clearing_.push_back(QtConcurrent::run(filesQueue_.get(),
        [secrets = setup_.secrets, container = setup_.container] { ExtensionFiles::clear(*secrets, container); }));
}

QCoro::Task<void> AppDelegate::handoffCleared()
{
    QPointer<AppDelegate> self(this);
    // Taken out first, so a clear queued during the awaits does not disturb this loop, and a
    // second call does not await these again.
    std::vector<QFuture<void>> clearing = std::exchange(clearing_, {});
    for (QFuture<void>& cleared : clearing) {
        try {
            co_await cleared;
        } catch (const std::exception& error) {
            // The sign-out goes on; the next session's start writes anew.
            qWarning("sign-out: the shared files or the search index: %s", error.what());
        }
    }
    // Unlike after a refresh, the widgets reload here even if a clear failed.
    if (self && self->setup_.hooks.reloadWidgets) {
        self->setup_.hooks.reloadWidgets();
    }
}

} // namespace tf::app
