// The built program driven by scripts of settings, agent and address steps
// against the stand-in server of the test: what the report, the dump and
// the server then hold. Review pictures go to gallery/automation in the
// build folder.
#include "core/themes/Theme.h"
#include "testing/app/Gallery.h"
#include "testing/ToolRequired.h"
#include "testing/app/SnapshotRunFixture.h"
#include "testing/keychain/PrivateSecretService.h"

#include <QImage>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// The helpers ask the server through a client of their own, so the tests check what arrived there
// and not what the program believes it sent.
class SettingsRun : public SnapshotRun {
protected:
    // Key → value of the account's settings as the server holds them.
    static std::map<QString, QString> serverSettings(st::SyncTestClient& client)
    {
        std::map<QString, QString> out;
        const JSONValue records = st::at(client.get(QStringLiteral("/export")).body, "records");
        for (const JSONValue& setting : st::items(records, "setting")) {
            // A key listed twice keeps its last value, as the assignment overwrites the earlier
            // one.
            out[st::textAt(setting, "key")] = st::textAt(setting, "value");
        }
        return out;
    }

    // Sorted, so that the tests need not know the server's order. Equal names stay apart: two
    // agents called Scout give two entries.
    static QStringList serverAgents(st::SyncTestClient& client)
    {
        QStringList out;
        for (const JSONValue& agent : st::items(client.get(QStringLiteral("/agents")).body, "agents")) {
            out << st::textAt(agent, "name");
        }
        out.sort();
        return out;
    }

    // A file that can't be opened reads as empty text, which makes a check for some content fail.
    static QString readAll(const QString& file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
    }
};

TEST_F(SettingsRun, TabsASettingHoldingEqualsSignsAThemeCardAndClicksRightAfterASwitchReachTheServer)
{
    seed(false);
    const std::vector<Theme>& themes = Theme::all();
    // With more than five themes, index 3 exists and is not the last one, so the clicked and the
    // picked theme differ.
    ASSERT_GT(themes.size(), 5u);
    const QString clicked = themes.at(3).name;
    const QString picked = themes.back().name;
    const QString facts = path(QStringLiteral("report.json"));
    // The first two steps come before "settings" has shown a window, so they change nothing, yet
    // they must count as handled. "settingsAtOnce:x" has no number and keeps the tab.
    // "setting:start_week" and "setting:=sunday" each leave one piece after the split and write
    // nothing, while "start_week=sun=day" is cut at its first equals sign and stores "sun=day". At
    // the end a card is clicked right after the switch and then another is picked, so the picked
    // theme has to win.
    const QString script = QStringLiteral(
        "settingsClicksAfterSwitch:appearance:Dark;pickTheme:%1;settings;settingsAtOnce:x;settings:1;"
        "setting:start_week;setting:=sunday;setting:start_week=sun=day;"
        "settingsClicksAfterSwitch:appearance:Dark|theme:%2;pickTheme:%1;settingsClose")
                               .arg(picked, clicked);
    const QJsonObject out = runToReport(facts, script, QStringLiteral("Groceries"));
    ASSERT_FALSE(out.isEmpty());
    EXPECT_EQ(out.value("unhandled_steps").toArray(), QJsonArray());
    EXPECT_EQ(out.value("unsettled_steps").toArray(), QJsonArray());
    EXPECT_EQ(out.value("settings_switched_at_once"), QJsonValue(true));
    EXPECT_TRUE(out.value("palette_dark").toBool()) << "the click on Dark landed after the switch";

    st::SyncTestClient erin(harness, email);
    const std::map<QString, QString> settings = serverSettings(erin);
    EXPECT_EQ(settings.at(QStringLiteral("start_week")), QStringLiteral("sun=day"));
    EXPECT_EQ(settings.at(QStringLiteral("appearance")), QStringLiteral("dark"));
    EXPECT_EQ(settings.at(QStringLiteral("theme")), picked) << "the last card picked, after the clicked one";
}

// The key has to be present and null, which tells a switch that was not measured from one that
// failed.
TEST_F(SettingsRun, WithoutTheSettingsSwitchStepTheReportHasNoSwitchFact)
{
    seed(false);
    const QString facts = path(QStringLiteral("report.json"));
    const QJsonObject out = runToReport(facts, QStringLiteral("settings:2"));
    ASSERT_TRUE(out.contains(QStringLiteral("settings_switched_at_once")));
    EXPECT_TRUE(out.value("settings_switched_at_once").isNull());
}

TEST_F(SettingsRun, AgentsAreMadeChosenByPathGivenATokenAndDeletedAndThePaneIsPictured)
{
    seed(false);
    const QString facts = path(QStringLiteral("report.json"));
    // Adding "claude" and asking for a token before "settings:4" finds no pane, so no Claude
    // reaches the server. Then ChatGPT and two Scouts are made. "Scout#2" survives because its
    // delete is answered with "no", ChatGPT goes with "delete", and the last token is made for
    // "Scout#1". That leaves two Scouts.
    const QString script = QStringLiteral(
        "agentAdd:claude;agentNewToken;agentsRefresh;settings:4;agentAddKind:person;agentDisclose:other;"
        "agentAdd:chatgpt;agentAdd:Scout;agentAdd:Scout;agentChoose:Scout#2;agentDelete;agentConfirm:no;"
        "agentChoose:ChatGPT;agentDelete;agentConfirm:delete;agentChoose:Scout#1;agentNewToken");
    const QJsonObject out = runToReport(facts, script);
    ASSERT_FALSE(out.isEmpty());
    EXPECT_EQ(out.value("unhandled_steps").toArray(), QJsonArray());
    st::SyncTestClient erin(harness, email);
    EXPECT_EQ(serverAgents(erin), (QStringList{"Scout", "Scout"})) << "none before the settings, ChatGPT deleted";
    EXPECT_EQ(out.value("clipboard").toString(), QStringLiteral("<token>")) << "the new token, redacted";

    // Another start: the second Scout's prompt, its setup opened to copy it.
    const Gallery gallery(QStringLiteral("automation"));
    const QString shot = gallery.path(QStringLiteral("settings-agents"));
    // A picture from an earlier run would satisfy the check at the end, so it goes first.
    QFile::remove(shot);
    const QString dump = path(QStringLiteral("dump.txt"));
    auto again = start({{"TF_SNAPSHOT", shot}, {"TF_SNAPSHOT_REPORT", facts}, {"TF_SNAPSHOT_DUMP", dump},
        {"TF_SNAPSHOT_WINDOW", "settings"}, {"TF_SNAPSHOT_ACTIONS", "settings:4;agentChoose:Scout#2;agentCopyPrompt:x"}});
    ASSERT_TRUE(ended(*again));
    expectCleanEnd(*again);
    const QString copied = report(facts).value("clipboard").toString();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("Sign in once with `tf login --server "))) << copied.toStdString();
    // The copied text must also stand in the dump of the window, which holds only if the copy step
    // opened the setup section.
    EXPECT_TRUE(readAll(dump).contains(QStringLiteral("text \"") + copied + QLatin1Char('"'))) << "the setup shows it";
    EXPECT_FALSE(QImage(shot).isNull());
}

TEST_F(SettingsRun, AGuestAddsAnAddressThroughTheSettingsAndTheRunWaitsUntilItIsTheirs)
{
    // With a keyring, so that no notice of a sign-in kept for this session
    // only is up when the answers are queued: on a slow turn it took the
    // first of them.
    const PrivateSecretService secrets;
    // Without the tool the test is skipped, not failed.
    if (!secrets.ready()) {
        TF_SKIP_WITHOUT_TOOL("a Secret Service (gnome-keyring)");
    }
    email = QStringLiteral("guest");
    const QString facts = path(QStringLiteral("report.json"));
    // Two answers are queued and used in order: the first OK closes the dialog for the address,
    // the second the one for the code.
    const QJsonObject out = runToReport(facts, QStringLiteral("answer:OK|OK;addEmail:gina@example.org"), {},
        {{QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), secrets.busAddress()}});
    ASSERT_FALSE(out.isEmpty());
    EXPECT_EQ(out.value("unhandled_steps").toArray(), QJsonArray());
    const QJsonArray dialogs = out.value("dialogs").toArray();
    // Asserted rather than expected, as the lines below read both entries.
    ASSERT_EQ(dialogs.size(), 2) << QJsonDocument(dialogs).toJson().toStdString();
    EXPECT_EQ(dialogs.at(0).toObject().value("title").toString(), QStringLiteral("Add your email"));
    EXPECT_EQ(dialogs.at(1).toObject().value("title").toString(), QStringLiteral("Enter the code from your email"));
    EXPECT_TRUE(readAll(home() + QStringLiteral("/account.json")).contains(QStringLiteral("gina@example.org")));
    st::SyncTestClient gina(harness, QStringLiteral("gina@example.org"));
    const JSONValue user = st::at(gina.get(QStringLiteral("/user")).body, "object");
    EXPECT_EQ(st::textAt(user, "email"), QStringLiteral("gina@example.org"));
    // The name given to the guest is still there beside the new address, so the address was added
    // to that account and no second one was made.
    EXPECT_TRUE(st::textAt(user, "name").startsWith(QStringLiteral("guest-"))) << "the guest's own account";
}

} // namespace
} // namespace tf::testing
