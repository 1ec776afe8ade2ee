// The agents pane in the settings window: made with it, redrawn on every
// agents notice, copying only while the window's controller lives, and
// forgetting what it showed when the window closes.

#include "app/agents/AgentsPaneController.h"
#include "app/settings/SettingsTabs.h"
#include "app/settings/SettingsWindowController.h"
#include "app/shell/ProgramPasteboard.h"
#include "kit/desktop/AppPasteboard.h"
#include "testing/app/AgentsFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using Controller = app::SettingsWindowController;

class AgentsInSettings : public AgentsFixture {
protected:
    QString scout;

    void SetUp() override
    {
        app::ProgramPasteboard::useMemory();
        scout = serverAgent(QStringLiteral("Scout"));
        anns = model(ann);
        startSyncing(*anns);
        startLoaded();
    }
    void TearDown() override
    {
        Controller::signOut();
        drainEvents();
        AgentsFixture::TearDown();
    }
};

TEST_F(AgentsInSettings, ANoticeRedrawsAndClosingForgetsTheToken)
{
    Controller::show(*anns);
    app::AgentsPaneController* pane = Controller::current()->agentsPane();
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->snapshotFacts().value(QStringLiteral("agent")).toString(), QStringLiteral("Scout"));

    // Renamed elsewhere: the loader's notice alone redraws the pane.
    blockOn(app::Agents::current()->rename(app::Agents::current()->agents()->front(), QStringLiteral("Wren")));
    EXPECT_EQ(pane->snapshotFacts().value(QStringLiteral("agent")).toString(), QStringLiteral("Wren"));

    blockOn(pane->makeToken());
    kit::AppPasteboard& board = Controller::pasteboard();
    ASSERT_TRUE(board.text());
    EXPECT_EQ(board.data(QStringLiteral("x-kde-passwordManagerHint")), QByteArrayLiteral("secret"));
    EXPECT_TRUE(pane->snapshotFacts().value(QStringLiteral("token_shown")).toBool());

    Controller::current()->window()->close();
    EXPECT_FALSE(pane->snapshotFacts().value(QStringLiteral("token_shown")).toBool());
    EXPECT_FALSE(pane->session().isOpen(AgentsPaneSession::Disclosure::setup, scout));

    // Without a settings controller nothing is copied.
    board.setText(QStringLiteral("kept"));
    Controller::signOut();
    pane->copyPrompt();
    EXPECT_EQ(board.text(), QStringLiteral("kept"));
}

} // namespace
} // namespace tf::testing
