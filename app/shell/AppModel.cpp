#include "app/shell/AppModel.h"

#include "app/shell/AppAppearance.h"
#include "app/shell/AppError.h"
#include "app/shell/AppHome.h"
#include "app/shell/LatencyProbe.h"
#include "app/shell/ShowError.h"
#include "core/media/PagePreviewSource.h"
#include "core/net/DiagnosticLog.h"
#include "core/net/InUse.h"
#include "core/net/NetworkWatcher.h"
#include "core/net/QtWebSocketConnector.h"
#include "core/net/Redaction.h"
#include "core/net/SocketTransport.h"
#include "core/net/SocketTransportLink.h"
#include "core/net/SyncCoordinator.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "core/themes/StoreAppearance.h"
#include "kit/desktop/AppearanceService.h"
#include "platform/session/IdleSource.h"
#include "platform/session/SessionState.h"
#include "platform/session/TimeChanges.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScopedValueRollback>
#include <QSettings>
#include <QTimeZone>
#include <QTimer>

namespace tf::app {
namespace {

using namespace std::chrono_literals;

// Queues `work` to the main thread; it runs only if the model still exists.
template <class Work>
void onMain(const QPointer<AppModel>& model, Work work)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [model, work = std::move(work)]() mutable {
            if (model) {
                work(*model);
            }
        },
        Qt::QueuedConnection);
}

// A post naming more records than this names none, and every pane reads
// afresh, apart: amending so many rows one by one would cost the window's
// thread more, and freeing a first sync's hundred thousand ids alone holds
// it for a frame or two.
constexpr qsizetype mostAmendedRecords = 1000;

qsizetype namedIn(const StoreChange& change)
{
    qsizetype named = 0;
    for (const auto& [type, ids] : change.ids) {
        named += ids.size();
    }
    return named;
}

// Adds a commit's change to the coming post's; false, the post naming no
// record, once it would name too many.
bool merge(StoreChange& into, const StoreChange& change)
{
    if (change.source == StoreChange::Source::server) {
        into.source = StoreChange::Source::server;
    }
    if (namedIn(into) + namedIn(change) > mostAmendedRecords) {
        into.ids.clear();
        return false;
    }
    for (const auto& [type, ids] : change.ids) {
        into.ids[type].unite(ids);
    }
    return true;
}

} // namespace

AppModel::AppModel(Account account, Sources sources, QObject* parent)
    : QObject(parent), account_(std::move(account)), sources_(std::move(sources))
{
    takeFeedback();
    const QUrl server = Account::requireServerURL(account_.server);
    store_ = std::make_shared<Store>(
        sources_.storePath.isEmpty() ? AppHome::path(AppHome::storeFile()) : sources_.storePath);
    auto connector = sources_.connector ? sources_.connector : std::make_shared<QtWebSocketConnector>();
    transport_ = SocketTransport::create(server, account_.token, account_.userID, connector, *sources_.clock);
    engine_ = SyncEngine::create(store_, transport_, account_.userID, *sources_.clock);
    // Links are described from their pages through the shared preview store.
    engine_->setLinkPreviewSource(std::make_shared<PagePreviewSource>());
    SyncCoordinator::Seams seams;
    seams.clock = sources_.clock;
    coordinator_ = SyncCoordinator::create(engine_, std::make_shared<SocketTransportLink>(transport_),
        {600s, 400ms, 10s, 1s}, sources_.network ? sources_.network() : std::make_unique<NetworkWatcher>(), seams);
    setUpPrimary();
}

AppModel::AppModel(AppModel& primary, Sources sources, QObject* parent)
    : QObject(parent), account_(primary.account_), sources_(std::move(sources)), store_(primary.store_),
      transport_(primary.transport_), engine_(primary.engine_), coordinator_(primary.coordinator_),
      presence_(primary.presence_), primary_(&primary), secondary_(true)
{
    takeFeedback();
    makeSelection();
    observeStore(false);
    followPrimary(primary);
    applyAppearance();
    watchAppearance();
    watchTimeChanges();
    startClock();
}

AppModel::~AppModel()
{
    *clockStopped_ = true;
    *idleStopped_ = true;
    for (Subscription* s : {&storeSubscription_, &refusalSubscription_, &loggerSubscription_, &statusSubscription_,
             &flushFailureSubscription_}) {
        s->cancel();
    }
}

void AppModel::takeFeedback()
{
    haptics_ = sources_.haptics ? sources_.haptics : std::make_shared<HapticFeedback>();
    announcer_ = sources_.announcer ? sources_.announcer : std::make_shared<Announcer>();
}

void AppModel::setUpPrimary()
{
    makeSelection();
    const QPointer<AppModel> self(this);
    refusalSubscription_ = engine_->addRefusalHandler([self](const Refusal& refusal) {
        onMain(self, [message = refusal.message()](AppModel& model) { model.showRefusal(message); });
    });
    if (qEnvironmentVariableIsSet("TF_SYNC_LOG")) {
        loggerSubscription_ = engine_->addLogger(
            [](const QString& line) { qInfo("sync %s", qUtf8Printable(Redaction::redactTokens(line))); });
    }
    observeStore(true);
    // The change is in the store; the disk under it failed to keep it
    // safe. The store tells a run of such failures once.
    flushFailureSubscription_ = store_->onFlushFailure([self](const std::exception_ptr& failure) {
        if (self) {
            self->showFailure(failure);
        }
    });
    presence_ = ListPresence::create(
        transport_, account_.userID,
        [self](std::vector<ListPresence::Person> people) {
            onMain(self, [people = std::move(people)](AppModel& model) mutable { model.setPresent(std::move(people)); });
        },
        clock());
    watchSession();
    startIdleTimer();
    updateIdle();
    applyAppearance();
    watchAppearance();
    watchTimeChanges();
    startClock();
}

void AppModel::watchSession()
{
    if (qGuiApp) {
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this] { applicationActivationChanged(); });
    }
    if (!sources_.session) {
        return;
    }
    screenLocked_ = sources_.session->screenLocked();
    asleep_ = sources_.session->asleep();
    connect(sources_.session, &SessionState::screenLockedChanged, this, [this](bool locked) {
        screenLocked_ = locked;
        updateIdle();
    });
    connect(sources_.session, &SessionState::asleepChanged, this, [this](bool asleep) {
        asleep_ = asleep;
        updateIdle();
    });
}

void AppModel::watchTimeChanges()
{
    if (TimeChanges* changes = sources_.timeChanges) {
        for (auto signal : {&TimeChanges::dayChanged, &TimeChanges::clockChanged, &TimeChanges::zoneChanged}) {
            connect(changes, signal, this, &AppModel::noteWholeChange);
        }
    }
}

void AppModel::observeStore(bool required)
{
    try {
        const QPointer<AppModel> self(this);
        // The store tells its changes on the thread that made it, the main
        // one, once the write has returned.
        storeSubscription_ = store_->onChange([self](const StoreChange& change) {
            if (!self) {
                return;
            }
            if (merge(self->pendingChange_, change)) {
                self->noteCommit();
            } else {
                self->noteWholeChange();
            }
        });
    } catch (...) {
        if (required) {
            throw;
        }
        qWarning("a window's model goes on without store changes");
    }
}

void AppModel::followPrimary(AppModel& primary)
{
    present_ = primary.present_;
    syncStatus_ = primary.syncStatus_;
    connect(&primary, &AppModel::storeDidChange, this, [this] {
        if (primary_) {
            setPresent(primary_->present_);
        }
    });
    connect(&primary, &AppModel::syncStatusDidChange, this, [this] {
        if (primary_) {
            syncStatus_ = primary_->syncStatus_;
            emit syncStatusDidChange();
        }
    });
}

const Palette& AppModel::palette()
{
    if (!paletteCache_) {
        const bool dark = sources_.appearance ? sources_.appearance->isDark() : false;
        paletteCache_ = Palette::make(*store_, dark);
    }
    return *paletteCache_;
}

void AppModel::watchAppearance()
{
    if (sources_.appearance) {
        connect(sources_.appearance, &kit::AppearanceService::changed, this, [this] {
            if (!applyingAppearance_) {
                noteWholeChange();
            }
        });
    }
}

void AppModel::applyAppearance()
{
    if (sources_.appearance) {
        // A look the user picked reaches the panes with the settings that
        // name it, not as a second post that reads everything again.
        const QScopedValueRollback<bool> applying(applyingAppearance_, true);
        app::applyAppearance(*sources_.appearance, themes::appearance(*store_).mode);
    }
}

void AppModel::noteStoreChange()
{
    notedBare_ = true;
    noteCommit();
}

void AppModel::noteCommit()
{
    notedChange_ = true;
    schedulePost();
}

void AppModel::schedulePost()
{
    if (changePosted_) {
        return;
    }
    changePosted_ = true;
    QTimer::singleShot(0, this, &AppModel::postStoreChange);
}

// The look, the clock, the calendar or a failed edit: merged with store
// changes of the same turn, the post names nothing, so that every pane
// reads afresh rather than amending the few records named.
void AppModel::noteWholeChange()
{
    wholeChangePending_ = true;
    noteStoreChange();
}

// Rows and lists draw days, not minutes: the tick is told apart from the
// rest of its post, so that a pane that draws no time of day answers only
// what else the post carries. The other panes read afresh, as after a
// whole change.
void AppModel::noteMinuteTick()
{
    minuteTickPending_ = true;
    schedulePost();
}

void AppModel::postStoreChange()
{
    changePosted_ = false;
    const bool minuteTick = std::exchange(minuteTickPending_, false);
    bool noted = std::exchange(notedChange_, false);
    const bool bare = std::exchange(notedBare_, false);
    StoreChange change = std::exchange(pendingChange_, StoreChange{});
    const bool wholeAsked = std::exchange(wholeChangePending_, false);
    if (wholeAsked) {
        change.ids.clear();
    }
    const bool endedPending = takePendingEnds(change, wholeAsked);
    // The server's answer to a push gives records back as they were sent,
    // newer: the panes skip a post of such records alone.
    if (noted && onlyRevisionsMoved(change) && !bare && !endedPending) {
        emit revisionsDidMove();
        if (!minuteTick) {
            return;
        }
        // The clock's post, as if nothing else had come.
        change.ids.clear();
        noted = false;
    }
    // A post asked for without a change named reads everything afresh.
    const bool whole = noted && change.ids.empty();
    // Settings are records too: a change of to-dos alone leaves the look as
    // it was, and skips its reads; so does the clock.
    if (whole || (!change.ids.empty() && !changesToDosAlone(change))) {
        applyAppearance();
        paletteCache_.reset();
    }
    repairSelection();
    changeApartFromClock_ = noted ? std::optional(change) : std::nullopt;
    if (minuteTick) {
        change.ids.clear();
    }
    lastChange_ = std::move(change);
    appearanceAlone_ = namesAppearanceAlone(lastChange_);
    if (redrawProbe_) {
        redrawProbe_(true);
    }
    latencyStart(QStringLiteral("redraw"));
    answeringMinuteTick_ = minuteTick;
    emit storeDidChange();
    answeringMinuteTick_ = false;
    appearanceAlone_ = false;
    latencyEnd(QStringLiteral("redraw"));
    if (redrawProbe_) {
        redrawProbe_(false);
    }
    if (endedPending) {
        emit pendingCompletionsDidChange();
    }
}

// Compared with what the panes read after the last post that named the
// same records; noted afresh whenever the panes read.
bool AppModel::onlyRevisionsMoved(const StoreChange& change)
{
    if (namedIn(change) > mostComparedRecords) {
        seenByPanes_.forget();
        return false;
    }
    const QString today = Store::localDate(sources_.clock->now(), 0);
    if (seenByPanes_.unchanged(change, *store_, today)) {
        return true;
    }
    seenByPanes_.note(change, *store_, today);
    return false;
}

bool AppModel::changesToDosAlone(const StoreChange& change)
{
    return change.ids.size() == 1 && change.ids.begin()->first == EntityType::Case::task;
}

void AppModel::setPresent(std::vector<ListPresence::Person> people)
{
    if (people == present_) {
        return;
    }
    present_ = std::move(people);
    tellWindowChange();
}

void AppModel::showRefusal(const QString& message)
{
    emit showToast(message, false);
}

QDateTime AppModel::firstTick(const QDateTime& now)
{
    const qint64 ms = now.toMSecsSinceEpoch();
    const qint64 minute = 60'000;
    const qint64 floor = ms >= 0 ? ms / minute * minute : -((-ms + minute - 1) / minute) * minute;
    return QDateTime::fromMSecsSinceEpoch(floor + minute + 500, Qt::UTC);
}

void AppModel::startClock()
{
    static_cast<void>(runClock(QPointer<AppModel>(this), clockStopped_, sources_.clock));
}

QCoro::Task<void> AppModel::runClock(QPointer<AppModel> model, std::shared_ptr<bool> stopped, Clock* clock)
{
    try {
        while (true) {
            co_await clock->sleep(Clock::Duration(clock->now().msecsTo(firstTick(clock->now()))));
            if (*stopped || !model) {
                co_return;
            }
            model->noteMinuteTick();
        }
    } catch (const ClockStopped&) {
        // The clock went first: there is nothing left to tick for.
    }
}

void AppModel::startIdleTimer()
{
    static_cast<void>(runIdleChecks(QPointer<AppModel>(this), idleStopped_, sources_.clock));
}

QCoro::Task<void> AppModel::runIdleChecks(QPointer<AppModel> model, std::shared_ptr<bool> stopped, Clock* clock)
{
    try {
        while (true) {
            co_await clock->sleep(idleCheckInterval);
            if (*stopped || !model) {
                co_return;
            }
            model->updateIdle();
        }
    } catch (const ClockStopped&) {
        // As for the minute clock.
    }
}

void AppModel::applicationActivationChanged()
{
    updateIdle();
}

void AppModel::updateIdle()
{
    if (!presence_ || secondary_) {
        return;
    }
    if (!sources_.idle) {
        reportIdle(0);
        return;
    }
    static_cast<void>(readIdle(QPointer<AppModel>(this), sources_.idle));
}

QCoro::Task<void> AppModel::readIdle(QPointer<AppModel> model, std::shared_ptr<IdleSource> source)
{
    const std::optional<double> seconds = co_await source->secondsSinceLastInput();
    if (model) {
        model->reportIdle(seconds.value_or(0));
    }
}

void AppModel::reportIdle(double seconds)
{
    const bool active = sources_.applicationActive ? sources_.applicationActive()
                                                   : !qGuiApp || QGuiApplication::applicationState() == Qt::ApplicationActive;
    static_cast<void>(presence_->setIdle(seconds > idleAfterSeconds || !active));
    static_cast<void>(transport_->setInUse(InUse::mac(active, seconds, screenLocked_, asleep_)));
}

void AppModel::updatePresence(std::optional<QString> listID, std::optional<QString> taskID)
{
    if (presence_) {
        static_cast<void>(presence_->open(std::move(listID), std::move(taskID)));
    }
}

QCoro::Task<void> AppModel::startSync()
{
    const QPointer<AppModel> self(this);
    statusSubscription_.cancel();
    statusSubscription_ = coordinator_->onStatus([self](const SyncStatus& status) {
        onMain(self, [status](AppModel& model) { model.syncStatusChanged(status); });
    });
    co_await coordinator_->start();
}

void AppModel::syncStatusChanged(const SyncStatus& status)
{
    syncStatus_ = status;
    if (status.kind() == SyncStatus::Kind::idle) {
        const QString zone = sources_.timeZoneID ? sources_.timeZoneID()
                                                 : QString::fromUtf8(QTimeZone::systemTimeZoneId());
        try {
            if (engine_->settings().adoptTimeZone(zone)) {
                coordinator_->nudge();
            }
        } catch (const std::exception& error) {
            // The next idle status tries again.
            qWarning("the time zone was not adopted: %s", qUtf8Printable(DiagnosticLog::describe(error)));
        }
    }
    emit syncStatusDidChange();
}

QCoro::Task<void> AppModel::shutdown()
{
    *clockStopped_ = true;
    *idleStopped_ = true;
    storeSubscription_.cancel();
    if (secondary_) {
        co_return;
    }
    refusalSubscription_.cancel();
    statusSubscription_.cancel();
    flushFailureSubscription_.cancel();
    const std::shared_ptr<SyncCoordinator> coordinator = coordinator_;
    const std::shared_ptr<SocketTransport> transport = transport_;
    co_await coordinator->stop();
    // A walk or a push still under way must not open the socket again.
    transport->close();
}

void AppModel::perform(Action action, std::function<void()> then)
{
    Outcome outcome;
    if (then) {
        outcome = [then = std::move(then)](const std::exception_ptr&) { then(); };
    }
    performThen(std::move(action), std::move(outcome));
}

void AppModel::performThen(Action action, Outcome done)
{
    static_cast<void>(runAction(QPointer<AppModel>(this), std::move(action), engine_, coordinator_, std::move(done),
        alertBatch_.lock()));
}

std::shared_ptr<AlertBatch> AppModel::openAlertBatch()
{
    if (std::shared_ptr<AlertBatch> open = alertBatch_.lock()) {
        return open;
    }
    auto batch = std::make_shared<AlertBatch>([model = QPointer<AppModel>(this)](const std::exception_ptr& error) {
        if (model) {
            model->showFailure(error);
        }
    });
    alertBatch_ = batch;
    return batch;
}

QCoro::Task<void> AppModel::runAction(QPointer<AppModel> model, Action action, std::shared_ptr<SyncEngine> engine,
    std::shared_ptr<SyncCoordinator> coordinator, Outcome then, std::shared_ptr<AlertBatch> batch)
{
    std::exception_ptr failure;
    try {
        co_await action(*engine);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        coordinator->nudge();
    } else if (model) {
        model->actionFailed(failure, batch.get());
    }
    if (model && then) {
        then(failure);
    }
}

void AppModel::actionFailed(const std::exception_ptr& error, AlertBatch* batch)
{
    (sources_.log ? *sources_.log : DiagnosticLog::shared()).record(QStringLiteral("edit"), DiagnosticLog::describe(error), clock().now());
    if (batch) {
        batch->fail(error);
    } else {
        showFailure(error);
    }
    noteWholeChange();
}

void AppModel::showFailure(const std::exception_ptr& error)
{
    if (sources_.prompter) {
        showError(error, *sources_.prompter, sources_.mainWindow ? sources_.mainWindow() : nullptr);
    }
}

} // namespace tf::app
