/*
 * Tests the agents pane facts in two ways: the merge alone, fed with hand-made maps and no window,
 * and the whole path from a shown settings window whose pane has just made a token. The second
 * needs a fixture, because the settings are reached through static calls and have to be signed out
 * after the test.
 */
#include "app/automation/facts/AgentsPaneFacts.h"

#include "app/agents/AgentsPaneController.h"
#include "app/agents/SecretText.h"
#include "app/settings/SettingsTabs.h"
#include "app/settings/SettingsWindowController.h"
#include "app/shell/ProgramPasteboard.h"
#include "kit/desktop/AppPasteboard.h"
#include "testing/app/AgentsFixture.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

TEST(AgentsPaneFactsMerge, TheWindowsKeysReplaceThePanesAndThePromptIsAlwaysThereRedacted)
{
    struct Case {
        const char* name;
        QVariantMap pane;
        QString prompt;
    };
    // Without a window the merge gives false and -1, so the last case proves the replacing: true
    // and 7 go in, false and -1 come out. A list under "prompt" is no string and ends as the empty
    // text.
    const std::vector<Case> cases{
        {"a token argument", {{"prompt", "tf watch --agent a-1 --token abcdefghij0123456789"}},
            "tf watch --agent a-1 --token <token>"},
        {"a plain prompt", {{"prompt", "tf watch --agent a-1"}}, "tf watch --agent a-1"},
        {"no prompt", {{"agent", "Scout"}}, ""},
        {"a prompt that is not a text", {{"prompt", QStringList{"--token", "abc"}}}, ""},
        {"the pane's own window keys", {{"window_open", true}, {"pane", 7}, {"prompt", ""}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject facts = app::AgentsPaneFacts::merged(c.pane, nullptr);
        EXPECT_EQ(facts.value("prompt"), QJsonValue(c.prompt));
        EXPECT_EQ(facts.value("window_open"), QJsonValue(false));
        EXPECT_EQ(facts.value("pane"), QJsonValue(-1));
        // Only the presence of the keys is checked, as the window's keys and the prompt may have
        // changed their values.
        for (auto it = c.pane.constBegin(); it != c.pane.constEnd(); ++it) {
            EXPECT_TRUE(facts.contains(it.key())) << it.key().toStdString();
        }
    }
    const QJsonObject other = app::AgentsPaneFacts::merged({{"agent", "Scout"}, {"apps", QStringList{"Desk"}}}, nullptr);
    EXPECT_EQ(other.value("agent"), QJsonValue("Scout")) << "the other facts pass as they are";
    EXPECT_EQ(other.value("apps"), QJsonValue(QJsonArray{"Desk"}));
}

using Controller = app::SettingsWindowController;

class AgentsPaneFactsTest : public AgentsFixture {
protected:
    void SetUp() override
    {
        // Comes before a token is made, because making one puts it on the pasteboard, where the
        // test reads it back.
        app::ProgramPasteboard::useMemory();
        serverAgent(QStringLiteral("Scout"));
        anns = model(ann);
        startSyncing(*anns);
        startLoaded();
    }
    void TearDown() override
    {
        // The settings go first and the events are drained, so that pending work runs before the
        // base fixture is torn down.
        Controller::signOut();
        drainEvents();
        AgentsFixture::TearDown();
    }
};

TEST_F(AgentsPaneFactsTest, ANewTokenIsMaskedInTheFactsAndTheWindowIsTold)
{
    // This has to be asked before the first show: after it the settings stay, even with their
    // window closed.
    EXPECT_EQ(app::AgentsPaneFacts::of(Controller::current()), QJsonObject()) << "no settings yet";
    Controller::show(*anns);
    drainEvents();
    app::AgentsPaneController* pane = Controller::current()->agentsPane();
    ASSERT_TRUE(pane);
    blockOn(pane->makeToken());
    const std::optional<QString> token = Controller::pasteboard().text();
    // The length keeps the search below meaningful, as a token of a few letters could turn up in
    // the JSON by chance.
    ASSERT_TRUE(token && token->size() >= 20);

    const QJsonObject open = app::AgentsPaneFacts::of(Controller::current());
    EXPECT_EQ(open.value("token_shown"), QJsonValue(true));
    EXPECT_EQ(open.value("window_open"), QJsonValue(true));
    EXPECT_EQ(open.value("pane"), QJsonValue(Controller::current()->window()->selectedIndex()));
    EXPECT_EQ(open.value("agent"), QJsonValue("Scout"));
    // The whole object is searched as text, so the token would be found under whatever key it came
    // out.
    const QString written = QString::fromUtf8(QJsonDocument(open).toJson());
    EXPECT_FALSE(written.contains(*token)) << written.toStdString();

    Controller::current()->window()->close();
    drainEvents();
    const QJsonObject closed = app::AgentsPaneFacts::of(Controller::current());
    EXPECT_EQ(closed.value("window_open"), QJsonValue(false));
    EXPECT_EQ(closed.value("token_shown"), QJsonValue(false));
}

} // namespace
} // namespace tf::testing
