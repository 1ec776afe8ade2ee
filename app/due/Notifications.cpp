/*
 * Compares the reminders the store wants with those waiting in the notification centre, and does
 * so again each time the model reports a store change. start ties in a model and runs the first
 * pass, reconcile is that pass, and signOut undoes both. A click takes its own path: didReceive
 * records it in pending_, and openPending tries to select its task at once and again on later
 * passes, until it succeeds or the time runs out. shared builds the instance over the desktop's
 * services and takes it down when the application is about to quit.
 */
#include "app/due/Notifications.h"

#include "app/due/ReminderRequests.h"
#include "app/shell/AppHome.h"
#include "app/shell/AppModel.h"
#include "core/present/TaskLink.h"
#include "core/store/Store.h"
#include "platform/error/TfError.h"
#include "platform/notifications/BadgeSink.h"
#include "platform/notifications/DesktopNotificationCenter.h"
#include "platform/notifications/DesktopPushRegistrar.h"
#include "platform/notifications/LauncherBadgeSink.h"
#include "platform/notifications/SystemSettingsOpener.h"
#include "platform/notifications/SystemdUserTimers.h"
#include "platform/session/BusSessionState.h"
#include "platform/session/SystemTimeChanges.h"

#include <QApplication>
#include <QWidget>
#include <QSet>

namespace tf::app {

namespace {

// The desktop's services behind the shared instance, deleted with the
// application object.
class DesktopServices final : public QObject {
public:
    explicit DesktopServices(QObject* parent)
        : QObject(parent),
          timeChanges(Clock::system(), ZoneSource(), this),
          session(QDBusConnection::systemBus(), QDBusConnection::sessionBus(), QString(), this),
          center(QDBusConnection::sessionBus(), centerSources(), this),
          badge(QDBusConnection::sessionBus()),
          registrar(this)
    {
    }
    // The shared instance is a child that uses the centre as it goes: it
    // goes before the members do.
    ~DesktopServices() override { delete findChild<Notifications*>(QString(), Qt::FindDirectChildrenOnly); }

    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    // Runs while the members are still being built. It takes the addresses of timeChanges and
    // session, which are declared before center and so already exist when center receives them.
    DesktopNotificationCenter::Sources centerSources()
    {
        DesktopNotificationCenter::Sources sources;
        sources.timeChanges = &timeChanges;
        sources.session = &session;
        return sources;
    }

    // The order of these members matters: center points at the two above it, so they must be built
    // before it and destroyed after it.
    SystemTimeChanges timeChanges;
    BusSessionState session;
    DesktopNotificationCenter center;
    LauncherBadgeSink badge;
    DesktopPushRegistrar registrar;
    SystemSettingsOpener opener;
    std::shared_ptr<SystemdUserTimers> timers = std::make_shared<SystemdUserTimers>();
};

// A clicked notification's id, when it is one: text in the form of an id.
std::optional<QString> idIn(const QVariant& value)
{
    // The type is checked first because toString would also turn numbers and other values into
    // text.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    if (!TaskLink::isUUID(text))
        return std::nullopt;
    // Ids are looked up in lower case, so one that arrives in capitals still finds its record.
    return text.toLower();
}

// A failed read counts as a missing record, so a click whose task cannot be read keeps waiting and
// no TfError leaves openPending.
template <class R>
std::optional<R> stored(const Store& store, const QString& id)
{
    try {
        return store.fetch<R>(id);
    } catch (const TfError&) {
        return std::nullopt;
    }
}

} // namespace

Notifications::Notifications(Services services, QObject* parent) : QObject(parent), services_(std::move(services))
{
    // closedReminders reads services_, so it has to be called after that member is set. Without
    // user timers it returns nothing and timers_ stays null, which the other methods check for.
    if (std::optional<ClosedReminders> closed = closedReminders())
        timers_ = std::make_unique<ReminderTimers>(services_.timers, *closed);
}

// The timers' worker holds what it uses: nothing waits for it here.
Notifications::~Notifications()
{
    // The centre would otherwise keep a pointer to a destroyed delegate.
    if (services_.center)
        services_.center->setDelegate(nullptr);
}

Notifications& Notifications::shared()
{
    // A QPointer turns null when the instance is deleted, so a later call would build a new one
    // instead of returning a dangling reference.
    static QPointer<Notifications> instance;
    if (!instance) {
        QCoreApplication* app = QCoreApplication::instance();
        Q_ASSERT(app);
        auto* desktop = new DesktopServices(app);
        Services services;
        services.center = &desktop->center;
        services.badge = &desktop->badge;
        services.registrar = &desktop->registrar;
        services.settingsOpener = &desktop->opener;
        services.timers = desktop->timers;
        services.program = QCoreApplication::applicationFilePath();
        services.home = appHomeDirectory();
        // The active window is preferred; without one, the first visible top-level window is
        // taken. If there is none, nothing happens.
        services.activate = [] {
            QWidget* window = QApplication::activeWindow();
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (!window && top->isVisible() && top->isWindow())
                    window = top;
            }
            if (window) {
                window->raise();
                window->activateWindow();
            }
        };
        // desktop is the parent because its destructor looks for this child and deletes it ahead
        // of the centre.
        instance = new Notifications(services, desktop);
        // Gone before the application object takes the bus down.
        QObject::connect(app, &QCoreApplication::aboutToQuit, desktop, [desktop] {
            // quit needs the timers and the clock, so it runs before the deletion.
            if (instance)
                instance->quit();
            delete desktop;
        });
    }
    return *instance;
}

void Notifications::attach()
{
    services_.center->setDelegate(this);
}

void Notifications::start(AppModel& model)
{
    // Set before reconcile, which returns at once without a model.
    model_ = &model;
    attach();
    if (!automation())
        askForPermission(this, services_.center);
    // Drops the connection of an earlier start, so that one store change does not lead to two
    // passes.
    disconnect(storeChanges_);
    storeChanges_ = connect(&model, &AppModel::storeDidChange, this, &Notifications::reconcile);
    reconcile();
    // What fell due while the program was closed with nobody to show it.
    if (std::optional<ClosedReminders> closed = closedReminders()) {
        // Added after reconcile, because schedule removes waiting requests that are not in the
        // wanted set.
        for (const NotificationRequest& missed : closed->takeOver(model.store(), services_.clock->now()))
            services_.center->add(missed);
    }
    openPending();
}

// Built anew from services_ on each call, so no state is kept here. An empty result means there
// are no user timers, and callers then skip that part.
std::optional<ClosedReminders> Notifications::closedReminders() const
{
    if (!services_.timers)
        return std::nullopt;
    ClosedReminders::Sources sources;
    if (services_.defaults) {
        sources.defaultsFile = services_.defaults->fileName();
        sources.defaultsFormat = services_.defaults->format();
    }
    sources.program = services_.program;
    sources.home = services_.home;
    return ClosedReminders(std::move(sources));
}

void Notifications::followInTimers(const std::vector<NotificationRequest>& wanted)
{
    // A scripted run leaves nothing behind it.
    if (timers_ && !automation())
        timers_->follow(wanted, services_.clock->now());
}

void Notifications::waitForTimers()
{
    if (timers_)
        timers_->waitUntilIdle();
}

void Notifications::quit()
{
    if (timers_ && !automation())
        timers_->quit(services_.clock->now());
}

void Notifications::signOut()
{
    // The store is cut off first, so no change can schedule reminders again while they are being
    // cleared. Dropping pending_ keeps a click made under this account from opening in the next
    // session.
    disconnect(storeChanges_);
    model_ = nullptr;
    pending_.reset();
    // An empty list means no reminder is wanted, which clears the user's timers as well.
    followInTimers({});
    if (std::optional<ClosedReminders> closed = closedReminders())
        closed->forgetQuit();
    services_.center->removeAll();
    services_.badge->setCount(0);
}

bool Notifications::automation() const
{
    if (services_.automation)
        return services_.automation();
    // It is enough that the variable exists: one set to an empty value counts too.
    return qEnvironmentVariableIsSet("TF_SNAPSHOT");
}

// The answer does not matter: without permission the requests still wait
// and the desktop does not show them.
QCoro::Task<void> Notifications::askForPermission(QPointer<Notifications> self, NotificationCenter* center)
{
    // Nothing after the wait touches the object, so it may be destroyed while the question is
    // open.
    if (self)
        co_await center->requestAuthorization();
}

void Notifications::reconcile()
{
    AppModel* model = model_.data();
    if (!model)
        return;
    // The change that led to this pass may have brought the task a click is waiting for.
    if (pending_)
        openPending();
    // No result differs from an empty list: without one the waiting requests stay as they are,
    // while an empty list removes them all. The badge is updated either way.
    if (const auto wanted = ReminderRequests::wanted(model->store(), services_.clock->now())) {
        schedule(*wanted);
        followInTimers(*wanted);
    }
    updateBadge(*model);
}

// Requests are matched by identifier alone. With a and b waiting and b and c wanted, a is removed,
// c is added and b is left untouched, even if its text or time differs.
void Notifications::schedule(const std::vector<NotificationRequest>& wanted)
{
    QSet<QString> existing;
    for (const NotificationRequest& request : services_.center->pendingRequests())
        existing.insert(request.identifier);
    QSet<QString> wantedIDs;
    wantedIDs.reserve(qsizetype(wanted.size()));
    for (const NotificationRequest& request : wanted)
        wantedIDs.insert(request.identifier);
    QStringList unwanted;
    for (const QString& identifier : std::as_const(existing)) {
        if (!wantedIDs.contains(identifier))
            unwanted << identifier;
    }
    // A QSet has no fixed order, so sorting makes the removal list the same for the same input.
    unwanted.sort();
    services_.center->remove(unwanted);
    for (const NotificationRequest& request : wanted) {
        if (!existing.contains(request.identifier))
            services_.center->add(request);
    }
}

void Notifications::updateBadge(AppModel& model)
{
    std::int64_t count = 0;
    try {
        // If this throws, count is still 0, so the badge is cleared instead of showing an old
        // number.
        count = model.store().badgeCount(services_.clock->now());
    } catch (const TfError& error) {
        qWarning("the badge is cleared: %s", error.what());
    }
    services_.badge->setCount(count);
}

NotificationCenter::Presentation Notifications::willPresent(const NotificationRequest&)
{
    return {true, true};
}

// A click without a valid task id is dropped, and an earlier pending one stays. A missing list id
// is accepted, but one that is text and not an id drops the whole click. The newest valid click
// replaces the one before, and the window comes forward even if the task cannot be opened yet.
void Notifications::didReceive(const QVariantMap& userInfo)
{
    const std::optional<QString> taskID = idIn(userInfo.value(QStringLiteral("task_id")));
    if (!taskID)
        return;
    std::optional<QString> listID;
    const QVariant list = userInfo.value(QStringLiteral("list_id"));
    if (list.typeId() == QMetaType::QString) {
        listID = idIn(list);
        if (!listID)
            return;
    }
    pending_ = Pending{*taskID, listID, services_.clock->now()};
    openPending();
    if (services_.activate)
        services_.activate();
}

void Notifications::openPending()
{
    AppModel* model = model_.data();
    if (!pending_ || !model)
        return;
    // A copy, since pending_ may be reset while these values are still in use.
    const Pending open = *pending_;
    if (const auto task = stored<TaskRecord>(model->store(), open.taskID)) {
        // The list comes from the stored task and not from the click, so a task that has moved
        // opens where it is now.
        model->setSelection(Selection::list(task->listID));
        model->setSelectedTaskIDs({task->id});
        pending_.reset();
        return;
    }
    if (open.listID && stored<ListRecord>(model->store(), *open.listID)) {
        const Selection list = Selection::list(*open.listID);
        // Repeated passes during the wait do not select the same list again.
        if (model->selection() != list)
            model->setSelection(list);
    }
    // Checked after the lookup, so even a late first try can open a task that is in the store. At
    // exactly 60 seconds the click is kept; at 61 it is dropped.
    if (open.at.secsTo(services_.clock->now()) > openWindow.count())
        pending_.reset();
}

} // namespace tf::app
