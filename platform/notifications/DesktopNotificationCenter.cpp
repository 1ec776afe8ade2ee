/*
 * Keeps notification requests in memory and sends them to the desktop's notification service over
 * D-Bus when their time comes. Adding a request arms a sleep for the earliest instant; the sleep
 * ends in wake(), which shows what is due and arms the next one. Arming raises generation_, so a
 * sleep that was replaced finds another number and does nothing. The id the service answers with
 * is stored with the request's user info, by which a later click finds its way to the delegate.
 */
#include "platform/notifications/DesktopNotificationCenter.h"

#include "platform/session/SessionState.h"
#include "platform/session/TimeChanges.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <algorithm>

namespace tf {

const QString DesktopNotificationCenter::service = QStringLiteral("org.freedesktop.Notifications");
const QString DesktopNotificationCenter::path = QStringLiteral("/org/freedesktop/Notifications");
const QString DesktopNotificationCenter::interface = QStringLiteral("org.freedesktop.Notifications");

namespace {

// Servers that read markup in the body would take a title's "<" for a tag.
QString plainBody(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

DesktopNotificationCenter::DesktopNotificationCenter(QDBusConnection bus, Sources sources, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), sources_(std::move(sources))
{
    if (bus_.isConnected()) {
        // The slots are named by text, so their parameters must match the signal's D-Bus types; a
        // mismatch shows up only at run time, as a failed connect.
        bus_.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
            SLOT(actionInvoked(uint, QString)));
        bus_.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
            SLOT(notificationClosed(uint, uint)));
    }
    if (TimeChanges* changes = sources_.timeChanges) {
        // A sleep runs for a length of time, not until a wall time, so its length must be worked
        // out again after the clock is set.
        connect(changes, &TimeChanges::clockChanged, this, &DesktopNotificationCenter::arm);
        connect(changes, &TimeChanges::zoneChanged, this, &DesktopNotificationCenter::arm);
    }
    if (SessionState* session = sources_.session) {
        connect(session, &SessionState::asleepChanged, this, [this](bool asleep) {
            if (!asleep)
                arm();
        });
    }
}

DesktopNotificationCenter::~DesktopNotificationCenter() = default;

QCoro::Task<NotificationCenter::Authorization> DesktopNotificationCenter::authorization()
{
    co_return Authorization::authorized;
}

QCoro::Task<bool> DesktopNotificationCenter::requestAuthorization()
{
    co_return true;
}

// The requests come in the order of their identifiers, not of their times.
std::vector<NotificationRequest> DesktopNotificationCenter::pendingRequests() const
{
    std::vector<NotificationRequest> requests;
    requests.reserve(pending_.size());
    for (const auto& [identifier, request] : pending_)
        requests.push_back(request);
    return requests;
}

void DesktopNotificationCenter::add(NotificationRequest request)
{
    // Copied first, because the request is moved from on the next line.
    const QDateTime instant = request.fireAt;
    // An identifier has at most one pending request, so adding it again replaces text and time.
    // With a sleep armed for 08:05, a request for 08:20 waits until wake() arms again, while one
    // for 08:02 arms at once.
    pending_.insert_or_assign(request.identifier, std::move(request));
    // A removal or a later request needs no new sleep: the live one wakes
    // first and looks again.
    if (!armedFor_ || instant < *armedFor_)
        armFor(instant);
}

// Unknown identifiers are ignored. Notifications already handed to the service stay on the screen.
void DesktopNotificationCenter::remove(const QStringList& identifiers)
{
    for (const QString& identifier : identifiers)
        pending_.erase(identifier);
}

void DesktopNotificationCenter::removeAll()
{
    pending_.clear();
}

// Takes a new sleep even when the earliest instant is unchanged, since the time left until it may
// have changed. The map is ordered by identifier, hence the search.
void DesktopNotificationCenter::arm()
{
    const auto earliest = std::min_element(pending_.begin(), pending_.end(),
        [](const auto& a, const auto& b) { return a.second.fireAt < b.second.fireAt; });
    if (earliest == pending_.end()) {
        armedFor_.reset();
        // Makes a sleep still under way stale, so that it ends without effect.
        ++generation_;
        return;
    }
    armFor(earliest->second.fireAt);
}

void DesktopNotificationCenter::armFor(const QDateTime& instant)
{
    // Holds the request's real instant even when the sleep below is shorter, because add()
    // compares against it.
    armedFor_ = instant;
    // An instant already past gives a wait of 0 rather than a negative one. One three days off
    // gives a sleep of an hour, after which wake() finds nothing due and arms the next step.
    const qint64 wait = std::max<qint64>(sources_.clock->now().msecsTo(instant), 0);
    const Clock::Duration delay = std::min(Clock::Duration(wait), longestSleep);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    sleepUntilDue(this, sources_.clock, delay, ++generation_);
}

// Static, with a guarded pointer, because the centre may be destroyed while the coroutine is
// suspended. The clock is a plain pointer and has to outlive the sleep.
QCoro::Task<void> DesktopNotificationCenter::sleepUntilDue(QPointer<DesktopNotificationCenter> self, Clock* clock,
    Clock::Duration delay, std::uint64_t generation)
{
    try {
        co_await clock->sleep(delay);
    } catch (const ClockStopped&) {
        co_return;
    }
    if (self)
        self->wake(generation);
}

void DesktopNotificationCenter::wake(std::uint64_t generation)
{
    if (generation != generation_)
        return;
    armedFor_.reset();
    showDue();
    arm();
}

// Moves the due requests out of the map before showing the first, so the delegate may add or
// remove requests meanwhile without disturbing the loop. They are sorted by time, and equal times
// keep their identifier order. A request that is then hidden or refused is not tried again.
void DesktopNotificationCenter::showDue()
{
    const QDateTime now = sources_.clock->now();
    std::vector<NotificationRequest> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->second.fireAt <= now) {
            due.push_back(std::move(it->second));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    std::stable_sort(due.begin(), due.end(),
        [](const NotificationRequest& a, const NotificationRequest& b) { return a.fireAt < b.fireAt; });
    for (const NotificationRequest& request : due)
        show(request);
}

void DesktopNotificationCenter::show(const NotificationRequest& request)
{
    Presentation presentation;
    if (delegate_)
        presentation = delegate_->willPresent(request);
    if (!presentation.banner)
        return;
    if (!bus_.isConnected()) {
        warn(QStringLiteral("no session bus"));
        return;
    }
    const QDBusMessage notify = notifyMessage(request, sources_, presentation.sound);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(notify), this);
    // The user info is copied into the handler because the request is gone by the time the answer
    // comes. Only that answer tells the id under which a click will be reported.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, userInfo = request.userInfo](QDBusPendingCallWatcher* call) {
            // The watcher is emitting this signal, so it must not be deleted directly here.
            call->deleteLater();
            const QDBusPendingReply<uint> reply = *call;
            if (reply.isError()) {
                warn(reply.error().message());
                return;
            }
            shown_[reply.value()] = userInfo;
        });
}

QDBusMessage DesktopNotificationCenter::notifyMessage(const NotificationRequest& request, const Sources& sources, bool sound)
{
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), sources.desktopEntry);
    if (request.sound && sound)
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    QDBusMessage notify = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    // Order and types are fixed by the Notify call, hence the casts to uint and int. The 0
    // replaces no earlier notification, and -1 leaves the display time to the service. The title
    // is sent unescaped because the summary is plain text. "default" is the key of a click on the
    // notification itself, which actionInvoked() looks for.
    notify << sources.appName << uint(0) << sources.desktopEntry << request.title << plainBody(request.subtitle)
           << QStringList{QStringLiteral("default"), tr("Open")} << hints << int(-1);
    return notify;
}

bool DesktopNotificationCenter::showNow(QDBusConnection bus, const NotificationRequest& request, const Sources& sources)
{
    if (!bus.isConnected())
        return false;
    // Blocks for at most 10 seconds; running out of time also comes back as an error message. The
    // id is not kept, so a click on this notification reaches no delegate.
    const QDBusMessage reply = bus.call(notifyMessage(request, sources, true), QDBus::Block, 10'000);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        qWarning("notifications: %s", qUtf8Printable(reply.errorMessage()));
        return false;
    }
    return true;
}

void DesktopNotificationCenter::actionInvoked(uint id, const QString& key)
{
    // The service's signals may concern other programs' notifications too, so an unknown id is
    // normal and is ignored.
    const auto found = shown_.find(id);
    if (found == shown_.end() || key != QLatin1String("default"))
        return;
    // A copy, so that the delegate is not left with a reference into shown_ if the entry goes
    // while it runs.
    const QVariantMap userInfo = found->second;
    if (delegate_)
        delegate_->didReceive(userInfo);
}

void DesktopNotificationCenter::notificationClosed(uint id, uint)
{
    shown_.erase(id);
}

// Once per reason: a desktop without a notification service would
// otherwise log every reminder.
void DesktopNotificationCenter::warn(const QString& why)
{
    if (warned_.contains(why))
        return;
    warned_.insert(why);
    qWarning("reminders are not shown: %s", qUtf8Printable(why));
}

} // namespace tf
