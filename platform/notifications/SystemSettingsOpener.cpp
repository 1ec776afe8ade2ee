/*
 * Walks an ordered list of settings programs, looking each up through a finder and launching it
 * through a starter. The default constructor wires in the PATH lookup and a detached process
 * start; the other takes substitutes for both. Nothing is cached, so each call looks the programs
 * up afresh.
 */
#include "platform/notifications/SystemSettingsOpener.h"

#include <QProcess>
#include <QStandardPaths>

namespace tf {

std::vector<SystemSettingsOpener::Program> SystemSettingsOpener::notificationSettings()
{
    return {
        {QStringLiteral("gnome-control-center"), {QStringLiteral("notifications")}},
        {QStringLiteral("systemsettings"), {QStringLiteral("kcm_notifications")}},
        {QStringLiteral("systemsettings5"), {QStringLiteral("kcm_notifications")}},
        {QStringLiteral("xfce4-notifyd-config"), {}},
        {QStringLiteral("cinnamon-settings"), {QStringLiteral("notifications")}},
        {QStringLiteral("mate-notification-properties"), {}},
    };
}

SystemSettingsOpener::SystemSettingsOpener()
    : SystemSettingsOpener(
          notificationSettings(), [](const QString& name) { return QStandardPaths::findExecutable(name); },
          [](const QString& path, const QStringList& arguments) { return QProcess::startDetached(path, arguments); })
{
}

SystemSettingsOpener::SystemSettingsOpener(std::vector<Program> programs, Finder find, Starter start)
    : programs_(std::move(programs)), find_(std::move(find)), start_(std::move(start))
{
}

// Only looks programs up and starts none, so true does not promise that open() will succeed.
bool SystemSettingsOpener::canOpen() const
{
    for (const Program& program : programs_) {
        if (!find_(program.name).isEmpty())
            return true;
    }
    return false;
}

bool SystemSettingsOpener::open() const
{
    for (const Program& program : programs_) {
        const QString path = find_(program.name);
        // An empty path never reaches the starter. A program that is found but does not start is
        // passed over for the next one.
        if (!path.isEmpty() && start_(path, program.arguments))
            return true;
    }
    return false;
}

} // namespace tf
