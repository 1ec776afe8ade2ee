/*
 * Maps permission, server flag, wish and registration to one status with at most one action, and
 * keeps the wish in QSettings.
 */
#include "core/net/PushSetting.h"

namespace tf::PushSetting {

namespace {

const QString pushOffKey = QStringLiteral("pushOff");

QSettings userDefaults()
{
    // QSettings cannot be copied or moved, so this must stay a directly returned temporary.
    return QSettings(QStringLiteral("Tallyforge"));
}

} // namespace

// The order of the checks is the precedence: server, then a missing permission, then the wish.
// Quiet waits until after the wish, so quiet and unwanted gives off with turnOn.
State state(Permission permission, std::optional<bool> serverOn, bool wanted, bool registered)
{
    if (!serverOn) {
        return {Status::connecting, std::nullopt};
    }
    if (!*serverOn) {
        return {Status::serverOff, std::nullopt};
    }
    switch (permission) {
    case Permission::notAsked: return {Status::notAsked, Action::ask};
    case Permission::denied: return {Status::denied, Action::openSystemSettings};
    case Permission::quiet:
    case Permission::allowed: break;
    }
    if (!wanted) {
        return {Status::off, Action::turnOn};
    }
    if (permission == Permission::quiet) {
        return {Status::quiet, Action::ask};
    }
    return registered ? State{Status::on, Action::turnOff} : State{Status::turningOn, Action::turnOff};
}

bool wanted(const QSettings& defaults)
{
    return !defaults.value(pushOffKey, false).toBool();
}

void setWanted(QSettings& defaults, bool wanted)
{
    defaults.setValue(pushOffKey, !wanted);
}

bool wanted()
{
    return wanted(userDefaults());
}

void setWanted(bool value)
{
    QSettings defaults = userDefaults();
    setWanted(defaults, value);
}

} // namespace tf::PushSetting
