/*
 * Runs two app models of one account against one server harness and checks that choices made in
 * the first one's settings window arrive on the server and in the second one's store. Sounds go to
 * a recorder instead of the real output. Syncing takes its own time, so the test waits on
 * conditions with syncUntil rather than reading results straight after a click.
 */
#include "app/settings/SettingsWindowController.h"

#include "app/settings/ThemeCard.h"
#include "app/settings/ThemeGrid.h"
#include "core/net/SyncCoordinator.h"
#include "core/store/Store.h"
#include "core/themes/ThemeSoundPlayer.h"
#include "testing/app/ServerWindowsFixture.h"
#include "testing/themes/RecordingSoundOutput.h"

#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Controller = app::SettingsWindowController;

// Ann's settings against the stand-in server on 127.0.0.1 in development
// mode; what she picks reaches the server and her second computer.
class SettingsServer : public ServerWindowsFixture {
protected:
    RecordingSoundOutput sounds;
    std::unique_ptr<app::AppModel> laptop;

    void SetUp() override
    {
        anns = model(ann);
        startSyncing(*anns);
        laptop = secondComputer();
        startSyncing(*laptop);
        ThemeSoundPlayer::shared().setOutput(&sounds);
    }
    void TearDown() override
    {
        // The controller is deleted through the event loop, so the events are drained here, while
        // the models it uses still exist.
        Controller::signOut();
        drainEvents();
        // The player is shared by the whole program and the recorder is a member of this fixture,
        // so the pointer must be taken back before the fixture goes.
        ThemeSoundPlayer::shared().setOutput(nullptr);
        blockOn(laptop->shutdown());
        ServerWindowsFixture::TearDown();
    }
    std::unique_ptr<app::AppModel> secondComputer()
    {
        app::AppModel::Sources s;
        s.clock = &clock;
        s.network = [] { return std::unique_ptr<NetworkWatcher>(); };
        s.timeZoneID = [] { return QStringLiteral("UTC"); };
        // The second computer keeps its own database file, so a value found there came by sync and
        // not from the first one's store.
        s.storePath = folder.filePath(QStringLiteral("laptop.sqlite"));
        s.settings = &defaults;
        s.prompter = &prompter;
        const st::SyncTestClient second(harness, annMail);
        const app::Account account{harness.base(), annMail, QString::fromUtf8(second.token), second.userId};
        return std::make_unique<app::AppModel>(account, s);
    }
    QString onServer(const QString& key)
    {
        for (const JSONValue& setting : st::items(ann.get(QStringLiteral("/settings")).body, "objects")) {
            if (st::textAt(setting, "key") == key) {
                return st::textAt(setting, "value");
            }
        }
        // A key the server does not have yet gives a null string, which matches no expected value,
        // so the waits simply go on.
        return {};
    }
};

TEST_F(SettingsServer, APickedThemeAndATickedBoxReachTheServerAndTheSecondComputer)
{
    // Sounds are switched off first, yet the test below expects the picked theme's sound: a pick
    // plays it whatever this setting says.
    anns->engine().settings().setSetting(QStringLiteral("sounds"), QStringLiteral("false"));
    Controller::show(*anns);
    drainEvents();
    Controller& c = *Controller::current();
    const app::ThemeCard* picked = c.themeGrid()->cards().back();
    const QString theme = picked->theme().name;
    QTest::mouseClick(const_cast<app::ThemeCard*>(picked), Qt::LeftButton);
    // The click flips the box, and the wait below expects "false", so the box has to start out
    // ticked.
    qobject_cast<QCheckBox*>(c.controls().at(QStringLiteral("notify_comments")))->click();

    ASSERT_TRUE(syncUntil([&] {
        return onServer(QStringLiteral("theme")) == theme && onServer(QStringLiteral("notify_comments")) == "false";
    }));
    // Compares the whole list, so a second sound or a different one fails the test.
    EXPECT_EQ(sounds.played, QStringList{rawValue(picked->theme().sound())});
    // The laptop syncs only after the server is known to hold both values, so this round can
    // already fetch them.
    blockOn(laptop->coordinator().syncNow());
    ASSERT_TRUE(syncUntil([&] {
        return laptop->store().setting(QStringLiteral("theme")) == theme &&
            laptop->store().setting(QStringLiteral("notify_comments")) == QLatin1String("false");
    }));
    // The window marks the card once the store has it.
    EXPECT_TRUE(syncUntil([&] { return c.themeGrid()->cards().back()->selected(); }));
    EXPECT_TRUE(prompter.asked().empty());
}

} // namespace
} // namespace tf::testing
