/*
 * Connects the settings window to the rest of the program through functions put in place at launch
 * and called when needed. settingsMachine builds the window's parts as closures that go back to
 * the given settings on each call; installSettingsHooks installs them and chains itself onto the
 * sign-out hook. The settings are captured by pointer and must outlive those closures.
 */
#include "app/launch/SettingsHooks.h"

#include "app/automation/windows/SnapshotWindows.h"
#include "app/capture/CaptureHotKeyChoice.h"
#include "app/capture/GlobalHotKey.h"
#include "app/due/Notifications.h"
#include "app/settings/ActivityViewController.h"
#include "app/settings/SettingsTabs.h"
#include "app/settings/SettingsWindowController.h"
#include "app/shell/AppModel.h"

#include <QCoreApplication>
#include <QSettings>

namespace tf::app {
namespace {

// Without given settings the program's own are used: one object, made on the first call and kept
// to the end, so the application's names must be set before then.
QSettings& settingsDefaults(QSettings* given)
{
    static QSettings own;
    return given ? *given : own;
}

} // namespace

SettingsMachine settingsMachine(QSettings* defaults, std::optional<QString> container)
{
    SettingsMachine parts;
    for (const CaptureHotKeyChoice& choice : captureHotKeyChoices()) {
        parts.hotKeyItems.push_back({choice.shownLabel(), choice.id});
    }
    parts.hotKeyItems.push_back({QCoreApplication::translate("SettingsWindowController", "Off"), QStringLiteral("off")});
    parts.hotKeySetting = [defaults] { return captureHotKeySetting(settingsDefaults(defaults)); };
    // A press captures for whoever is signed in by then.
    parts.pickHotKey = [defaults](const QString& value, AppModel& model) {
        QSettings& stored = settingsDefaults(defaults);
        stored.setValue(QStringLiteral("captureHotKey"), value);
        // A model that is not the primary one hands over to its primary. The QPointer turns null
        // once that model is destroyed, so a later press finds no session instead of a dangling
        // pointer.
        QPointer<AppModel> session(model.isPrimary() ? &model : model.primary());
        registerCaptureHotKey(stored, captureHotKeyGrabber(), [session] { return session.data(); });
    };
    parts.hotKeyAvailable = &captureHotKeyAvailable;
    parts.permission = [] { return Notifications::shared().currentSettings(); };
    parts.performPush = [](PushSetting::Action action, AppModel& model) {
        Notifications::shared().perform(action, model.transport());
    };
    parts.statusLabel = &Notifications::label;
    parts.buttonTitle = &Notifications::buttonTitle;
    parts.pushWanted = [defaults] { return PushSetting::wanted(settingsDefaults(defaults)); };
    parts.watchPush = [](QObject* receiver, std::function<void()> changed) {
        QObject::connect(&Notifications::shared(), &Notifications::pushDidChange, receiver, std::move(changed));
    };
    parts.container = std::move(container);
    return parts;
}

void installSettingsHooks(AppDelegate::Setup& setup)
{
    SettingsWindowController::machine() = settingsMachine(setup.sources.settings, setup.container);
    ActivityViewController::settingsOpener() = [](AppModel& model) { SettingsWindowController::show(model); };
    SnapshotWindows::provide(QStringLiteral("settings"), []() -> QWidget* {
        SettingsWindowController* shown = SettingsWindowController::current();
        return shown ? shown->window() : nullptr;
    });
    // The hook already set is moved out first, as the assignment below would overwrite it. It runs
    // before the settings window is closed, and it may be empty, hence the check.
    std::function<void()> before = std::move(setup.hooks.signedOut);
    setup.hooks.signedOut = [before = std::move(before)] {
        if (before) {
            before();
        }
        SettingsWindowController::signOut();
    };
}

} // namespace tf::app
