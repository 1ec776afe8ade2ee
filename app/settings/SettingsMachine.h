#pragma once

#include "core/net/PushSetting.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QObject;

namespace tf::app {

class AppModel;

// What the settings window asks of this computer rather than of the
// account: the capture hot key, the push row and page snapshots. The
// launch gives the program's own (the desktop's grabber, the notification
// centre, the group container); a window made without one offers no hot
// key and no push action.
struct SettingsMachine {
    // One item of the hot-key pop-up: what it shows and the value stored.
    struct HotKeyItem {
        QString title;
        QString value;
    };
    std::vector<HotKeyItem> hotKeyItems;
    // The stored choice.
    std::function<QString()> hotKeySetting;
    // Stores the choice and registers its chord in place of the current one.
    std::function<void(const QString& value, AppModel& model)> pickHotKey;
    // Whether this desktop lets a program take a key for itself.
    std::function<bool()> hotKeyAvailable;

    // The desktop's notification permission for the program.
    std::function<QCoro::Task<PushSetting::Permission>()> permission;
    // Runs the push row's action for the model's socket.
    std::function<void(PushSetting::Action action, AppModel& model)> performPush;
    std::function<QString(PushSetting::Status status)> statusLabel;
    std::function<QString(PushSetting::Action action)> buttonTitle;
    // Whether the user wants pushes on this computer.
    std::function<bool()> pushWanted;
    // Calls back, in the context of `receiver`, after every push change.
    std::function<void(QObject* receiver, std::function<void()> changed)> watchPush;

    // The group container whose defaults keep "capture.snapshot"; none:
    // the program's own.
    std::optional<QString> container;
};

} // namespace tf::app
