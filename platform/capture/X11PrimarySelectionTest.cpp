/*
 * Checks X11PrimarySelection::text against owners the test sets up on a private X server. Each
 * SelectionOwner is given the targets it answers, and the expected text follows from which of them
 * the UTF-8 and then the Latin-1 request can get. An owner without answers, no owner and an
 * unreachable display cover the ways to get nothing.
 */
#include "platform/capture/X11PrimarySelection.h"

#include "testing/ToolRequired.h"
#include "testing/x11/SelectionOwner.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using testing::SelectionOwner;

class X11PrimarySelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!server.running()) {
            TF_SKIP_WITHOUT_TOOL("Xvfb");
        }
    }

    testing::PrivateXServer server;
};

TEST_F(X11PrimarySelectionTest, ReadsWhatAnotherProgramHasSelected)
{
    struct Case {
        const char* name;
        std::vector<SelectionOwner::Answer> answers;
        std::optional<QString> text;
    };
    // An empty selection is a text of no characters, not nullopt, while an owner with just an
    // image satisfies neither text request.
    const std::vector<Case> cases{
        {"UTF-8", {{"UTF8_STRING", QByteArrayLiteral("  Call Ana → Friday ✓\n")}},
            QStringLiteral("  Call Ana → Friday ✓\n")},
        {"Latin-1 only", {{"STRING", QByteArray("Caf\xe9 au lait")}}, QStringLiteral("Café au lait")},
        {"UTF-8 preferred", {{"STRING", QByteArray("plain")}, {"UTF8_STRING", QByteArrayLiteral("ünïcode")}},
            QStringLiteral("ünïcode")},
        {"empty", {{"UTF8_STRING", QByteArray()}}, QString()},
        {"only images", {{"image/png", QByteArrayLiteral("\x89PNG")}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SelectionOwner owner(server, c.answers);
        EXPECT_EQ(X11PrimarySelection::text(server.display()), c.text);
    }
}

TEST_F(X11PrimarySelectionTest, AMuteOwnerOrNoOwnerOrNoDisplayGivesNothing)
{
    EXPECT_EQ(X11PrimarySelection::text(server.display()), std::nullopt) << "nothing selected";
    {
        const SelectionOwner mute(server, {});
        // The wait for a mute owner lasts the whole timeout, so a short one keeps the test quick.
        EXPECT_EQ(X11PrimarySelection::text(server.display(), std::chrono::milliseconds(200)), std::nullopt);
        EXPECT_GE(mute.requests(), 1) << "the owner was asked";
    }
    EXPECT_EQ(X11PrimarySelection::text(":999999"), std::nullopt) << "no display";
}

TEST_F(X11PrimarySelectionTest, HugeTextIsReadUpToTheCapturesNeedsWithoutFailing)
{
    // 614400 bytes lie under the reader's 1 MiB limit; the check below asks for just 5000
    // characters, so a smaller limit would pass as well.
    const QByteArray huge(600 * 1024, 'x');
    const SelectionOwner owner(server, {{"UTF8_STRING", huge}});
    const std::optional<QString> text = X11PrimarySelection::text(server.display());
    ASSERT_TRUE(text.has_value());
    EXPECT_GE(text->size(), 5000);
    EXPECT_TRUE(text->startsWith(QStringLiteral("xxxx")));
}

} // namespace
} // namespace tf
