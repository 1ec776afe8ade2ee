// Reloading from the store, the push row and the actions that turn a
// control's change into a setting written through the engine.

#include "app/settings/SettingsWindowController.h"

#include "app/settings/SettingsAccountTab.h"
#include "app/settings/ThemeGrid.h"
#include "app/shell/AppModel.h"
#include "core/handoff/SharedInbox.h"
#include "core/net/SocketTransport.h"
#include "core/sync/SyncEngine.h"
#include "core/themes/ThemeSoundPlayer.h"
#include "kit/controls/BaselineGrid.h"
#include "kit/controls/SegmentedControl.h"
#include "platform/error/TfError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtDebug>

namespace tf::app {

// Carries settings both ways between the store and the window's controls. A user's change runs
// through toggled, picked or chipPicked, which read the setting's key from the control's object
// name, and on through write to the engine. In the other direction reload copies stored values
// into the controls, which it finds by key in the maps the row functions fill. The push row, the
// capture hot key and the snapshot flag bypass write and go through machine() instead, whose
// functions are checked before use because they may be unset.
void SettingsWindowController::reload()
{
    if (!model_) {
        return;
    }
    if (accountTab_) {
        accountTab_->reload();
    }
    // Setting a control here does not write the value back: the rows listen to clicked and
    // activated, which Qt sends for the user's actions and not for setChecked or setCurrentIndex.
    // Controls of other kinds are passed over.
    for (const auto& [key, control] : controls_) {
        const QString value = settingOrEmpty(key);
        if (auto* box = qobject_cast<QCheckBox*>(control)) {
            // Only the exact text "true" checks the box; an empty or unknown value unchecks it.
            box->setChecked(value == QLatin1String("true"));
        } else if (auto* popUp = qobject_cast<QComboBox*>(control)) {
            const int index = popUp->findData(value);
            // findData gives -1 for a value no item has, and setting that would blank the pop-up.
            // With "sunday" shown, a stored "funday" leaves "sunday" in place.
            if (index >= 0) {
                popUp->setCurrentIndex(index);
            }
        }
    }
    reloadChips();
    static_cast<void>(refreshPush(QPointer<SettingsWindowController>(this)));
    markTheme();
}

void SettingsWindowController::reloadChips()
{
    for (const auto& [key, chip] : chips_) {
        const QStringList& values = chipValues_[key];
        // The position in the value list is the segment's number: sounds has "true" and "false",
        // so a stored "false" gives 1 and selects the second segment.
        const int index = int(values.indexOf(settingOrEmpty(key)));
        if (index >= 0) {
            chip->setSelectedSegment(index);
        }
    }
}

// Needs model_, which reload has checked before it calls this.
void SettingsWindowController::markTheme()
{
    const Palette& palette = model_->palette();
    themeGrid()->markSelected(palette.appearance.theme.name, palette.colors.dark, palette.appearance.font);
    // Looked up with find because the index operator would add a null chip under a missing key.
    const auto font = chips_.find(QStringLiteral("font"));
    if (font != chips_.end()) {
        font->second->setLabel(0, tr("Theme (") + label(palette.appearance.theme.font()) + QLatin1Char(')'));
    }
}

void SettingsWindowController::pushChanged()
{
    // The task is dropped, not awaited; the coroutine runs on by itself, and the QPointer tells it
    // whether the controller still exists.
    static_cast<void>(refreshPush(QPointer<SettingsWindowController>(this)));
}

// Each refresh writes the row when it ends: the last to end wins.
QCoro::Task<void> SettingsWindowController::refreshPush(QPointer<SettingsWindowController> self)
{
    const SettingsMachine& parts = machine();
    if (!parts.permission) {
        co_return;
    }
    try {
        const PushSetting::Permission permission = co_await parts.permission();
        // The controller may have been destroyed during the wait, so nothing of its own is touched
        // before this check and everything after goes through self.
        if (!self || !self->model_) {
            co_return;
        }
        const SocketTransport& transport = self->model_->transport();
        const bool wanted = parts.pushWanted ? parts.pushWanted() : PushSetting::wanted();
        self->showPush(PushSetting::state(permission, transport.pushOn(), wanted, transport.pushRegistered()));
    } catch (const TfError& error) {
        qWarning("settings: the push row could not be read: %s", error.what());
    }
}

void SettingsWindowController::showPush(const PushSetting::State& state)
{
    const SettingsMachine& parts = machine();
    pushStatus_->setText(parts.statusLabel ? parts.statusLabel(state.status) : QString());
    // Kept for pushButtonPressed, so that a press performs the action the button was last labelled
    // with. Without an action the button is hidden and a press does nothing.
    pushAction_ = state.action;
    pushButton_->setVisible(pushAction_.has_value());
    if (pushAction_) {
        pushButton_->setText(parts.buttonTitle ? parts.buttonTitle(*pushAction_) : QString());
    }
    // The row's text moved its baseline.
    if (!grids_.empty()) {
        grids_.front()->alignRows();
    }
}

void SettingsWindowController::pushButtonPressed()
{
    if (pushAction_ && model_ && machine().performPush) {
        machine().performPush(*pushAction_, *model_);
    }
}

// A failure shows the alert and posts a store change, which puts every
// control back at the stored value.
void SettingsWindowController::write(const QString& key, const QString& value)
{
    if (!model_) {
        return;
    }
    // Key and value are captured by copy, so the work does not depend on the caller's strings
    // however late it runs. The co_return makes the lambda a coroutine, as its return type
    // demands, though it awaits nothing.
    model_->perform([key, value](SyncEngine& engine) -> QCoro::Task<void> {
        engine.settings().setSetting(key, value);
        co_return;
    });
}

void SettingsWindowController::toggled(QCheckBox* sender)
{
    // A null sender gives an empty key, and an empty key writes nothing.
    const QString key = sender ? sender->objectName() : QString();
    if (!key.isEmpty()) {
        write(key, sender->isChecked() ? QStringLiteral("true") : QStringLiteral("false"));
    }
}

void SettingsWindowController::picked(QComboBox* sender)
{
    const QString key = sender ? sender->objectName() : QString();
    // The key is tested first: it is empty for a null sender, so currentIndex is not called on
    // null.
    if (key.isEmpty() || sender->currentIndex() < 0) {
        return;
    }
    const QVariant value = sender->currentData();
    if (value.typeId() == QMetaType::QString) {
        write(key, value.toString());
    }
}

void SettingsWindowController::chipPicked(kit::SegmentedControl* sender)
{
    const QString key = sender ? sender->objectName() : QString();
    const auto values = chipValues_.find(key);
    if (key.isEmpty() || values == chipValues_.end()) {
        return;
    }
    const int index = sender->selectedSegment();
    // An index outside the value list is dropped without a write.
    if (index >= 0 && index < values->second.size()) {
        write(key, values->second[index]);
    }
}

// Whatever the sounds chip says: this is how the user hears the sound.
void SettingsWindowController::previewSound()
{
    if (model_) {
        ThemeSoundPlayer::shared().play(model_->palette().appearance.sound());
    }
}

void SettingsWindowController::pickCaptureHotKey(QComboBox* sender)
{
    // Unlike picked, which ignores a missing or non-text choice, this turns it into "off" and
    // passes it on.
    const QVariant chosen = sender && sender->currentIndex() >= 0 ? sender->currentData() : QVariant();
    const QString value = chosen.typeId() == QMetaType::QString ? chosen.toString() : QStringLiteral("off");
    if (machine().pickHotKey && model_) {
        machine().pickHotKey(value, *model_);
    }
}

void SettingsWindowController::toggleSnapshots(QCheckBox* sender)
{
    if (sender) {
        // Goes straight to the container's flag, so it needs no model and makes no change in the
        // store.
        SharedInbox::setSnapshotsOn(sender->isChecked(), machine().container);
    }
}

} // namespace tf::app
