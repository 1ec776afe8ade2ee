#pragma once

#include <QSettings>

#include <optional>

namespace tf {

// The push-notification status shown in the settings, the one action
// offered there, and the user's wish (kept inversely as "pushOff").
namespace PushSetting {

enum class Permission { notAsked, denied, quiet, allowed };
enum class Status { connecting, serverOff, notAsked, denied, quiet, off, turningOn, on };
enum class Action { ask, openSystemSettings, turnOn, turnOff };

struct State {
    Status status;
    std::optional<Action> action;
    friend bool operator==(const State&, const State&) = default;
};

// `serverOn` is the server's push flag, nullopt until it has sent one.
State state(Permission permission, std::optional<bool> serverOn, bool wanted, bool registered);

// True unless "pushOff" is set to true.
bool wanted(const QSettings& defaults);
void setWanted(QSettings& defaults, bool wanted);
// The same on the user defaults (organisation "Tallyforge").
bool wanted();
void setWanted(bool wanted);

} // namespace PushSetting
} // namespace tf
