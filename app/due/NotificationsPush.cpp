/*
 * Carries out the push actions of the settings and supplies their texts. perform starts each
 * action without waiting for it: asking for permission and withdrawing the device run on as
 * coroutines and report through pushDidChange when they are done. The wish to have push is kept in
 * the settings, apart from the desktop's permission and from the registration.
 */
#include "app/due/Notifications.h"

#include "core/net/SocketTransport.h"
#include "platform/notifications/PushRegistrar.h"
#include "platform/notifications/SystemSettingsOpener.h"

#include <QSettings>
#include <QTimer>

namespace tf::app {

QCoro::Task<PushSetting::Permission> Notifications::currentSettings()
{
    // The object is not used after this wait; the answer is held in a local.
    const NotificationCenter::Authorization authorization = co_await services_.center->authorization();
    switch (authorization) {
    case NotificationCenter::Authorization::notDetermined: co_return PushSetting::Permission::notAsked;
    case NotificationCenter::Authorization::denied: co_return PushSetting::Permission::denied;
    case NotificationCenter::Authorization::provisional: co_return PushSetting::Permission::quiet;
    case NotificationCenter::Authorization::authorized:
    // Both count as allowed and share the return below the switch.
    case NotificationCenter::Authorization::ephemeral: break;
    }
    co_return PushSetting::Permission::allowed;
}

void Notifications::perform(PushSetting::Action action, SocketTransport& transport)
{
    switch (action) {
    case PushSetting::Action::ask:
        ask(this, services_.center);
        return;
    case PushSetting::Action::openSystemSettings:
        // A missing opener and a failed one end the same way, with a warning and no pushDidChange.
        if (!services_.settingsOpener || !services_.settingsOpener->open())
            qWarning("no desktop notification settings could be opened");
        return;
    case PushSetting::Action::turnOn:
        setPushWanted(true);
        registerForPush();
        // Sent without waiting for the registration to finish, so listeners may still find it
        // under way.
        postPushChange();
        return;
    case PushSetting::Action::turnOff:
        // The wish is kept first; the row waits for the server to forget
        // the device.
        setPushWanted(false);
        // The coroutine shares ownership of the transport, which therefore outlives the wait even
        // if the model lets go of it. The transport must already be held by a shared_ptr, or
        // shared_from_this throws.
        withdraw(this, transport.shared_from_this());
        return;
    }
}

QCoro::Task<void> Notifications::ask(QPointer<Notifications> self, NotificationCenter* center)
{
    co_await center->requestAuthorization();
    // The object may have been destroyed while the question was open.
    if (!self)
        co_return;
    // Read after the wait, so a wish changed in the meantime counts. The answer itself is not
    // looked at here, and the signal follows whether or not the device is registered.
    if (self->pushWanted())
        self->registerForPush();
    self->postPushChange();
}

QCoro::Task<void> Notifications::withdraw(QPointer<Notifications> self, std::shared_ptr<SocketTransport> transport)
{
    co_await transport->removePush();
    // Posted after the removal has returned, so a listener that reads the state sees its outcome.
    if (self)
        self->postPushChange();
}

void Notifications::registerForPush()
{
    if (services_.registrar)
        services_.registrar->registerForRemoteNotifications();
}

void Notifications::postPushChange()
{
    // The zero timer lets the caller return before listeners run. With this as its context, it is
    // dropped if the object is destroyed first.
    QTimer::singleShot(0, this, &Notifications::pushDidChange);
}

bool Notifications::pushWanted() const
{
    // Must choose the same settings as setPushWanted, or a wish would be written in one place and
    // read from another.
    return services_.defaults ? PushSetting::wanted(*services_.defaults) : PushSetting::wanted();
}

void Notifications::setPushWanted(bool wanted)
{
    if (services_.defaults)
        PushSetting::setWanted(*services_.defaults, wanted);
    else
        PushSetting::setWanted(wanted);
}

bool Notifications::canOpenSystemSettings() const
{
    return services_.settingsOpener && services_.settingsOpener->canOpen();
}

QString Notifications::label(PushSetting::Status status)
{
    // There is no default case, so a compiler that checks enum switches can point out a new
    // status; a value without a case gives an empty text.
    switch (status) {
    case PushSetting::Status::connecting: return tr("Connecting…");
    case PushSetting::Status::serverOff: return tr("This server doesn’t send them");
    case PushSetting::Status::notAsked: return tr("Not allowed yet");
    case PushSetting::Status::denied: return tr("Turned off in System Settings");
    case PushSetting::Status::quiet: return tr("Delivered quietly");
    case PushSetting::Status::off: return tr("Off on this computer");
    case PushSetting::Status::turningOn: return tr("Turning on…");
    case PushSetting::Status::on: return tr("On for this computer");
    }
    return {};
}

QString Notifications::buttonTitle(PushSetting::Action action)
{
    switch (action) {
    case PushSetting::Action::ask: return tr("Allow…");
    case PushSetting::Action::openSystemSettings: return tr("Open System Settings…");
    case PushSetting::Action::turnOn: return tr("Turn On");
    case PushSetting::Action::turnOff: return tr("Turn Off");
    }
    return {};
}

} // namespace tf::app
