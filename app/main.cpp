#include "app/automation/SnapshotHooks.h"
#include "app/automation/SnapshotMode.h"
#include "app/capture/AddToDoStart.h"
#include "app/capture/ApplicationBusService.h"
#include "app/capture/QuickCapturePanel.h"
#include "app/capture/StartAction.h"
#include "app/due/Notifications.h"
#include "app/due/RemindCommand.h"
#include "app/launch/AppDelegate.h"
#include "app/launch/CaptureHooks.h"
#include "app/launch/OpenTaskLinks.h"
#include "app/launch/HelpHooks.h"
#include "app/launch/AgentsHooks.h"
#include "app/launch/SettingsHooks.h"
#include "app/launch/AccountHooks.h"
#include "app/launch/StartMessage.h"
#include "app/launch/ThemeSoundOutput.h"
#include "app/launch/ToolHooks.h"
#include "app/launch/UpdateCheck.h"
#include "app/sharing/SecurityWindowController.h"
#include "app/sharing/SharingWindowController.h"
#include "app/shell/AppHome.h"
#include "app/shell/ProgramPasteboard.h"
#include "app/shell/ProgramSounds.h"
#include "app/signin/BrowserAuthSession.h"
#include "core/net/TlsWarmUp.h"
#include "core/themes/TfVersion.h"
#include "core/themes/ThemeSoundPlayer.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/DialogPrompter.h"
#include "kit/desktop/AppearanceService.h"
#include "kit/desktop/AudioSounds.h"
#include "kit/desktop/DesktopSettings.h"
#include "kit/desktop/MediaBackend.h"
#include "kit/desktop/MotionPreference.h"
#include "platform/bundle/BundleInfo.h"
#include "platform/error/TfError.h"
#include "platform/keychain/FallbackSecretStore.h"
#include "platform/keychain/KeychainSecretStore.h"
#include "platform/notifications/DesktopPushRegistrar.h"
#include "platform/process/SingleInstance.h"
#include "platform/process/SmallBlocks.h"
#include "platform/process/StopSignals.h"
#include "platform/session/BusSessionState.h"
#include "platform/session/IdleSource.h"
#include "platform/session/SystemIdleSource.h"
#include "platform/session/SystemTimeChanges.h"

#include <QApplication>
#include <QDir>
#include <QScopeGuard>
#include <QSettings>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

void nameTheProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tallyforge"));
    QCoreApplication::setOrganizationName(QStringLiteral("Tallyforge"));
}

// Needs no display: asked on a console or by a packaging script.
int printVersion(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    nameTheProgram();
    const QString version = tf::TfVersion::described(QCoreApplication::applicationFilePath());
    std::printf("%s\n", version.toUtf8().constData());
    return 0;
}

// Qt speaks before the application object exists (the runtime folder, the
// platform plugin): a scripted run is silenced first.
void silenceScriptedRun()
{
    if (qEnvironmentVariableIsSet("TF_SNAPSHOT")) {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    }
}

bool asksForVersion(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            return true;
        }
    }
    return false;
}

// `--remind <id>`: a reminder's timer, while the program is closed.
std::optional<QString> reminderToShow(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--remind") == 0) {
            return QString::fromUtf8(argv[i + 1]);
        }
    }
    return std::nullopt;
}

// Needs no display: the notification goes over the session bus.
int remind(int argc, char** argv, const QString& reminderID)
{
    QCoreApplication app(argc, argv);
    nameTheProgram();
    return tf::app::RemindCommand::run(reminderID);
}

// Everything the session runs on for as long as the program runs.
struct Desktop {
    tf::kit::PortalDesktopSettings settings;
    tf::kit::AppearanceService appearance{&settings};
    tf::kit::MotionPreference motion{&settings};
    tf::BusSessionState session;
    tf::SystemTimeChanges timeChanges{tf::Clock::system()};
    tf::KeychainSecretStore keychain;
    tf::FallbackSecretStore secrets{keychain};
    tf::kit::DialogPrompter prompter;
    tf::kit::ActionRouter router;
    // The desktop has no push service: asked, it never gives a token.
    tf::DesktopPushRegistrar push;
    // The user defaults' one file, which the push choice and a window model
    // without its own also use.
    QSettings defaults{QStringLiteral("Tallyforge")};
    std::unique_ptr<tf::app::UpdateCheck> updates;
    // Set once made: a scripted run waits for the sign-out its steps began.
    tf::app::AppDelegate* delegate = nullptr;
};

// A scripted run (TF_SNAPSHOT, even empty) shows nothing of itself: an
// in-memory pasteboard, no caret blinking, and (silenced before the
// application object, silenceScriptedRun) not one line of Qt's on standard
// output or error. Its run starts with the session.
void prepareScriptedRun(Desktop& desktop, tf::app::AppDelegate::Setup& setup)
{
    if (!setup.environment.contains(QStringLiteral("TF_SNAPSHOT"))) {
        return;
    }
    QApplication::setCursorFlashTime(0);
    tf::app::ProgramPasteboard::useMemory();
    tf::app::installSnapshotHooks(&desktop.prompter);
    tf::app::SnapshotMode::hooks().openLinks = [desktop = &desktop](const QStringList& links) {
        if (desktop->delegate) {
            desktop->delegate->openLinks(links);
        }
    };
    tf::app::SnapshotMode::hooks().openDetailWindow = [desktop = &desktop](const QString& taskID) {
        if (desktop->delegate) {
            desktop->delegate->openDetailWindow(taskID);
        }
    };
    setup.hooks.snapshotMode = [environment = setup.environment, desktop = &desktop](
                                   tf::app::MainWindowController& controller) {
        tf::app::SnapshotMode::Launch launch;
        launch.environment = environment;
        launch.router = &desktop->router;
        launch.signOutFinished = [desktop]() -> QCoro::Task<void> {
            if (desktop->delegate) {
                co_await desktop->delegate->signOutFinished();
            }
        };
        launch.openWindow = [desktop](const std::optional<tf::app::Selection>& selection) {
            if (desktop->delegate) {
                desktop->delegate->openWindow(selection);
            }
        };
        tf::app::startSnapshotModeIfRequested(controller, std::move(launch));
    };
}

// An updater only with a feed and key compiled in, and never in automation.
void offerUpdates(Desktop& desktop, tf::app::AppDelegate::Setup& setup)
{
    const std::optional<tf::UpdateSettings> settings =
        tf::app::UpdateCheck::settingsFor(tf::BundleInfo::table(), setup.environment);
    if (!settings) {
        return;
    }
    desktop.updates = std::make_unique<tf::app::UpdateCheck>(*settings, desktop.prompter, tf::TfVersion::number());
    tf::app::UpdateCheck* updates = desktop.updates.get();
    setup.startUpdater = [updates, now = setup.environment.contains(QStringLiteral("TF_UPDATE_NOW"))](
                             tf::app::AppDelegate&) {
        if (now) {
            updates->checkInBackground();
        }
    };
    setup.checkForUpdates = [updates] { updates->checkOnRequest(); };
}

tf::app::AppDelegate::Setup setupFor(Desktop& desktop)
{
    tf::app::AppDelegate::Setup setup;
    setup.secrets = &desktop.secrets;
    setup.prompter = &desktop.prompter;
    setup.router = &desktop.router;
    tf::app::AppModel::Sources& sources = setup.sources;
    sources.idle = std::shared_ptr<tf::IdleSource>(tf::systemIdleSource(tf::Clock::system()));
    sources.session = &desktop.session;
    sources.timeChanges = &desktop.timeChanges;
    sources.reduceMotion = [motion = &desktop.motion] { return motion->reduceMotion(); };
    sources.timeZoneID = [] { return QString::fromUtf8(tf::SystemTimeChanges::systemZoneID()); };
    sources.appearance = &desktop.appearance;
    sources.settings = &desktop.defaults;
    const QString server = setup.environment.value(QStringLiteral("TF_SERVER_URL"));
    if (!server.isEmpty()) {
        setup.signIn.serverPreset = server;
    }
    setup.signIn.webSessions = [] { return std::make_unique<tf::app::BrowserAuthSession>(); };
    setup.keptForThisSessionOnly = [secrets = &desktop.secrets](const tf::app::Account& account) {
        return secrets->keptForThisSessionOnly(account.tokenItem());
    };
    setup.quit = [] { QCoreApplication::exit(0); };
    setup.pushRegistrar = &desktop.push;
    setup.bundleFolder = QCoreApplication::applicationDirPath();
    setup.bundleID = QStringLiteral("tallyforge");
    setup.hooks.notificationsStart = [](tf::app::AppModel& model) { tf::app::Notifications::shared().start(model); };
    // What the old session left outside the delegate: waiting reminders, the
    // badge, the devices window with its code, and the sharing windows.
    setup.hooks.signedOut = [] {
        tf::app::Notifications::shared().signOut();
        tf::app::SecurityWindowController::drop();
        tf::app::SharingWindowController::closeAll();
    };
    offerUpdates(desktop, setup);
    prepareScriptedRun(desktop, setup);
    tf::app::installCaptureHooks(setup);
    setup.hooks.openTaskLinks = &tf::app::openTaskLinks;
    tf::app::installHelpHooks(setup);
    tf::app::installSettingsHooks(setup);
    tf::app::installAgentsHooks(setup);
    tf::app::installAccountHooks(setup);
    tf::app::installToolHooks(setup);
    return setup;
}

// A desktop entry's action waits until the launch has decided who is
// signed in.
QCoro::Task<void> launch(tf::app::AppDelegate& delegate, std::optional<QString> action,
                         std::optional<tf::app::AddToDoIntent> toDo)
{
    try {
        co_await delegate.applicationDidFinishLaunching();
    } catch (const tf::TfError& error) {
        std::fprintf(stderr, "tallyforge: %s\n", error.what());
        co_return;
    }
    if (action) {
        tf::app::runCaptureAction(*action);
    }
    if (toDo) {
        tf::app::addToDo(delegate, *toDo, tf::app::intentReplies());
    }
}

// What a start hands to the program already running for this home.
QByteArray handedOver(const QStringList& links, const std::optional<QString>& action,
                      const std::optional<tf::app::AddToDoIntent>& toDo)
{
    if (toDo) {
        return tf::app::AddToDoStart::encode(*toDo);
    }
    return action ? tf::app::StartAction::encode(*action) : tf::app::StartMessage::encode(links);
}

int run(QApplication& app)
{
    // A second start hands its links (or a reopen) over to the first and
    // ends.
    const QStringList links = tf::app::StartMessage::links(QCoreApplication::arguments());
    const std::optional<QString> action = tf::app::StartAction::named(QCoreApplication::arguments());
    const std::optional<tf::app::AddToDoIntent> toDo = tf::app::AddToDoStart::named(QCoreApplication::arguments());
    // One program per home: another home is another program.
    tf::SingleInstance instance(tf::app::appProgramAddress());
    if (instance.handOverOrListen(handedOver(links, action, toDo))) {
        std::fprintf(stderr, "tallyforge: already running for this home; handed over to it\n");
        return 0;
    }
    tf::StopSignals stop;
    Desktop desktop;
    tf::app::AppDelegate delegate(setupFor(desktop));
    desktop.delegate = &delegate;
    QObject::connect(&instance, &tf::SingleInstance::received, &delegate, [&delegate](const QByteArray& message) {
        if (const std::optional<tf::app::AddToDoIntent> toDo = tf::app::AddToDoStart::decode(message)) {
            tf::app::addToDo(delegate, *toDo, tf::app::intentReplies());
            return;
        }
        if (const std::optional<QString> asked = tf::app::StartAction::decode(message)) {
            tf::app::runCaptureAction(*asked);
            return;
        }
        const std::optional<QStringList> handed = tf::app::StartMessage::decode(message);
        if (!handed) {
            return;
        }
        if (handed->isEmpty()) {
            delegate.reopen();
        } else {
            delegate.openLinks(*handed);
        }
    });
    delegate.openLinks(links);
    // The menu, the signals and the end of the desktop session all quit
    // the same way: after the last push.
    QObject::connect(&stop, &tf::StopSignals::stopRequested, &delegate, &tf::app::AppDelegate::requestQuit);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &delegate, &tf::app::AppDelegate::requestQuit);
    QTimer::singleShot(0, &delegate, [&delegate, action, toDo] { launch(delegate, action, toDo); });
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (asksForVersion(argc, argv)) {
        return printVersion(argc, argv);
    }
    if (const std::optional<QString> reminderID = reminderToShow(argc, argv)) {
        return remind(argc, argv, *reminderID);
    }
    silenceScriptedRun();
    // The rows of a long list let go apart are then merged back as they are
    // freed, not swept whole by the window's next allocation.
    tf::freeSmallBlocksAtOnce();
    QApplication app(argc, argv);
    nameTheProgram();
    // Loaded beside the first paint, ready before the first connection.
    tf::TlsWarmUp::start();
    // The entry is named after the bus name, as the desktop expects.
    QGuiApplication::setDesktopFileName(tf::app::ApplicationBusService::serviceName);
    // The program lives on in the background (capture hot key, hand-off)
    // when its last window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    tf::kit::MediaBackend::choose();
    tf::kit::AudioSounds sounds;
    tf::app::ThemeSoundOutput themeSounds(sounds);
    tf::ThemeSoundPlayer::shared().setOutput(&themeSounds);
    tf::app::QuickCapturePanel::desktop().sounds = &sounds;
    tf::app::setProgramSounds(&sounds);
    // The player outlives the program's sounds: it is silent from here on.
    const auto silence = qScopeGuard([] {
        tf::ThemeSoundPlayer::shared().setOutput(nullptr);
        tf::app::QuickCapturePanel::desktop().sounds = nullptr;
        tf::app::setProgramSounds(nullptr);
    });
    // Clicks on notifications shown before are heard before any session.
    tf::app::Notifications::shared().attach();
    try {
        return run(app);
    } catch (const tf::TfError& error) {
        std::fprintf(stderr, "tallyforge: %s\n", error.what());
        return 2;
    }
}
