// Pictures for review, light and dark, in gallery/agents/ of the agents
// area's build folder: the add flow's three states, an agent with its
// setup open and a token made, and an app being disconnected.

#include "app/agents/AgentsPaneController.h"
#include "app/automation/windows/ViewDump.h"
#include "kit/desktop/ApplicationPalette.h"
#include "testing/app/AgentsPaneFixture.h"
#include "testing/app/Gallery.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

class AgentsGallery : public AgentsPaneFixture {
protected:
    Gallery gallery{QStringLiteral("agents")};

    // The test ends in its dark pass and the palette is not the pane's own, so light is put back
    // before the fixture goes.
    void TearDown() override
    {
        kit::ApplicationPalette::show(false);
        AgentsPaneFixture::TearDown();
    }
    // Lets pending events run first, so the picture shows the finished layout. The name gets the
    // palette as its ending: "add" in the dark pass becomes "add-dark".
    bool save(const char* picture, bool dark)
    {
        drainEvents();
        return gallery.save(*pane, QString::fromLatin1(picture) + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
    }
};

TEST_F(AgentsGallery, AddFlowAgentSetupAndAppConfirming)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        kit::ApplicationPalette::show(dark);
        // A new pane for each palette, so the dark pass starts without the choices and the token
        // of the light one.
        pane = std::make_unique<app::AgentsPaneController>(*anns);
        // Records what would be copied, which gives the test the token's text to look for below.
        pane->setCopier([this](const QString& text, bool secret) { copies.push_back({text, secret}); });
        pane->show();

        pane->addPressed();
        EXPECT_TRUE(save("add", dark));
        pane->pick(AddAgentKind::actsAsYou);
        EXPECT_TRUE(save("add-acts-as-you", dark));
        pane->pick(AddAgentKind::agent);
        blockOn(pane->makeAgent(QStringLiteral(" "), {}));
        EXPECT_TRUE(save("add-agent", dark));

        pane->selectRow(QStringLiteral("Scout"));
        blockOn(pane->makeToken());
        ASSERT_FALSE(copies.empty());
        EXPECT_TRUE(save("agent-setup", dark));
        QStringList dumped;
        app::ViewDump::dumpView(pane.get(), 0, dumped);
        // The token was just made and is the newest copy, yet the text dump of the pane must not
        // contain it.
        EXPECT_FALSE(dumped.join(u'\n').contains(copies.back().text));

        pane->selectRow(QStringLiteral("Desk Helper"));
        pane->disconnectPressed();
        EXPECT_TRUE(save("app-confirming", dark));
    }
}

} // namespace
} // namespace tf::testing
