/*
 * Connects push registration to a session: the transport says push is on, the desktop's registrar
 * is asked for a token, and that token is sent to the server as a device. Control passes through
 * callbacks and a coroutine, and both hold the delegate through a QPointer because it may be gone
 * by the time they run. The user's setting is read before asking for a token and again when one
 * arrives.
 */
#include "app/launch/AppDelegate.h"

#include "core/net/PushSetting.h"
#include "core/net/SocketTransport.h"
#include "platform/notifications/PushRegistrar.h"

#include <QTimer>

namespace tf::app {

namespace {

// The wire value the server keeps for this program's devices: the desktop it runs on.
const QString pushPlatform = QStringLiteral("linux");

} // namespace

bool AppDelegate::pushWanted() const
{
    return setup_.sources.settings ? PushSetting::wanted(*setup_.sources.settings) : PushSetting::wanted();
}

void AppDelegate::installPushOnHandler(AppModel& model)
{
    if (!setup_.pushRegistrar) {
        return;
    }
    QPointer<AppDelegate> self(this);
    setup_.pushRegistrar->setHandlers(
        [self](const QByteArray& token) {
            if (self) {
                self->didRegisterForRemoteNotifications(token);
            }
        },
        [self](const QString& reason) {
            if (self) {
                self->didFailToRegisterForRemoteNotifications(reason);
            }
        });
    // The transport may call from inside a channel reply: the main loop's
    // next turn asks the desktop.
    model.transport().onPushOn([self] {
        QTimer::singleShot(0, self, [self] {
            if (self) {
                self->pushTurnedOn();
            }
        });
    });
}

void AppDelegate::pushTurnedOn()
{
    // Without a registrar, or with push unwanted, nothing is asked, but listeners still hear of
    // the change below.
    if (pushWanted() && setup_.pushRegistrar) {
        setup_.pushRegistrar->registerForRemoteNotifications();
    }
    emit pushDidChange();
}

void AppDelegate::didRegisterForRemoteNotifications(const QByteArray& token)
{
    // The token comes some time after the request, so the session may have ended or the setting
    // been turned off meanwhile; such a token is dropped.
    if (!model_ || !pushWanted()) {
        return;
    }
    const QString environment =
        PushDevice::environmentFromProfile(PushDevice::embeddedProfile(setup_.bundleFolder));
    const PushDevice device = PushDevice::fromTokenBytes(token, pushPlatform, environment, setup_.bundleID);
    // The coroutine is given its own shared hold on the transport, so a sign-out during the
    // request cannot destroy it mid-call.
    static_cast<void>(sendPushDevice(QPointer<AppDelegate>(this), model_->transport().shared_from_this(), device));
}

QCoro::Task<void> AppDelegate::sendPushDevice(
    QPointer<AppDelegate> self, std::shared_ptr<SocketTransport> transport, PushDevice device)
{
    try {
        co_await transport->registerPush(std::move(device));
    } catch (const std::exception& error) {
        // The answer is not used; the settings show the state either way.
        if (self) {
            self->log(QStringLiteral("push: the device was not registered: ") + QString::fromUtf8(error.what()));
        }
    }
    // Reached after success and failure alike, so listeners refresh in both cases.
    if (self) {
        emit self->pushDidChange();
    }
}

// Only logs: nothing is sent to the server and no signal is emitted.
void AppDelegate::didFailToRegisterForRemoteNotifications(const QString& reason)
{
    log(QStringLiteral("push: no device token: ") + reason);
}

} // namespace tf::app
