/*
 * Drives the opener with the real program list but a fake finder and starter, so no settings
 * window opens. Each table row says which programs exist and which refuse to start, then what
 * canOpen() and open() must report and which launch must be recorded.
 */
#include "platform/notifications/SystemSettingsOpener.h"

#include <gtest/gtest.h>

#include <set>

namespace tf {
namespace {

// A launch that succeeded; refused ones are not recorded.
struct Started {
    QString path;
    QStringList arguments;
};

TEST(SystemSettingsOpener, StartsTheFirstInstalledProgramThatStartsWithItsArguments)
{
    struct Case {
        const char* name;
        std::set<QString> installed;
        // Programs that are found but refuse to start. With GNOME's in here and Cinnamon's also
        // installed, open() must move on to /usr/bin/cinnamon-settings.
        std::set<QString> failing;
        bool canOpen;
        bool opened;
        QString path;
        QStringList arguments;
    } cases[] = {
        {"none installed", {}, {}, false, false, {}, {}},
        {"GNOME first", {"gnome-control-center", "systemsettings"}, {}, true, true, "/usr/bin/gnome-control-center",
            {"notifications"}},
        {"Plasma", {"systemsettings"}, {}, true, true, "/usr/bin/systemsettings", {"kcm_notifications"}},
        {"Xfce takes no arguments", {"xfce4-notifyd-config"}, {}, true, true, "/usr/bin/xfce4-notifyd-config", {}},
        {"the next when one fails", {"gnome-control-center", "cinnamon-settings"}, {"gnome-control-center"}, true,
            true, "/usr/bin/cinnamon-settings", {"notifications"}},
        {"every one fails", {"mate-notification-properties"}, {"mate-notification-properties"}, true, false, {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<Started> started;
        SystemSettingsOpener opener(
            SystemSettingsOpener::notificationSettings(),
            [&](const QString& name) { return c.installed.count(name) ? QStringLiteral("/usr/bin/") + name : QString(); },
            [&](const QString& path, const QStringList& arguments) {
                // The starter gets a full path while the sets hold bare names, so the part after
                // the last slash is compared.
                const bool fails = c.failing.count(path.section(u'/', -1)) > 0;
                if (!fails)
                    started.push_back({path, arguments});
                return !fails;
            });
        EXPECT_EQ(opener.canOpen(), c.canOpen) << c.name;
        // Checked between the two calls, as canOpen() must not launch anything.
        EXPECT_TRUE(started.empty()) << c.name;
        EXPECT_EQ(opener.open(), c.opened) << c.name;
        if (c.opened) {
            ASSERT_EQ(started.size(), 1u) << c.name;
            EXPECT_EQ(started.front().path, c.path) << c.name;
            EXPECT_EQ(started.front().arguments, c.arguments) << c.name;
        } else {
            EXPECT_TRUE(started.empty()) << c.name;
        }
    }
}

} // namespace
} // namespace tf
