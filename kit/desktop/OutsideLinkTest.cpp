/*
 * Checks which links open, which ask first and which do nothing, with a scripted prompter giving
 * the answers and a recording workspace in place of the desktop. Each case gets fresh ones, so
 * counts never carry over. The last test covers how a recording workspace takes the place of the
 * shared one.
 */
#include "kit/desktop/OutsideLink.h"

#include "kit/actions/ScriptedPrompter.h"
#include "testing/desktop/RecordingWorkspace.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace tf;

namespace {

void drain()
{
    // Answers may come through the event loop; several passes give work queued by one pass its
    // turn in the next.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
}

} // namespace

TEST(OutsideLink, WebAndMailOpenAtOnceOtherSchemesOnlyAfterYes)
{
    struct Case {
        const char* url;
        const char* answer; // none: no question may be asked
        bool opens;
    };
    // The upper-case scheme checks that case does not matter. The same file address appears with
    // both answers, so only the answer can make the difference.
    const Case cases[] = {
        {"http://example.org/a?b=c", nullptr, true},
        {"HTTPS://example.org/", nullptr, true},
        {"mailto:ann@example.org", nullptr, true},
        {"file:///etc/passwd", "Open", true},
        {"file:///etc/passwd", "Cancel", false},
        {"smb://server/share", "Cancel", false},
        {"tallyforge-other:run?x=1", "Open", true},
        {"javascript:alert(1)", "Cancel", false},
    };
    for (const Case& c : cases) {
        tf::testing::RecordingWorkspace workspace;
        kit::ScriptedPrompter prompter;
        // The answer must be scripted before the link is opened, as the question is asked during
        // that call.
        if (c.answer) {
            prompter.answer(QString::fromLatin1(c.answer));
        }
        const QUrl url(QString::fromLatin1(c.url));
        kit::openOutsideLink(url, workspace, prompter, nullptr);
        drain();
        EXPECT_EQ(prompter.asked().size(), c.answer ? 1U : 0U) << c.url;
        EXPECT_EQ(prompter.pending(), 0U) << c.url;
        // An assertion that ends the test, because front() below needs an entry.
        ASSERT_EQ(workspace.opened.size(), c.opens ? 1U : 0U) << c.url;
        if (c.opens) {
            EXPECT_EQ(workspace.opened.front(), url) << c.url;
        }
        if (c.answer) {
            // The question shows the whole address, as written.
            EXPECT_TRUE(prompter.asked().front().informative.contains(url.toDisplayString())) << c.url;
            // Open must stay the first button, since the code under test goes by its index.
            EXPECT_EQ(prompter.asked().front().buttons.value(0), QStringLiteral("Open"));
        }
    }
}

TEST(OutsideLink, AnAddressWithoutSchemeOpensNothing)
{
    tf::testing::RecordingWorkspace workspace;
    kit::ScriptedPrompter prompter;
    // This one parses as a relative path, valid but without a scheme; the empty one below is not
    // valid at all. Both halves of the guard are covered.
    kit::openOutsideLink(QUrl(QStringLiteral("example.org/page")), workspace, prompter, nullptr);
    kit::openOutsideLink(QUrl(), workspace, prompter, nullptr);
    drain();
    EXPECT_TRUE(workspace.opened.empty());
    EXPECT_TRUE(prompter.asked().empty());
}

TEST(OutsideLink, TheSharedWorkspaceIsTheSetOneWhileItLives)
{
    kit::Workspace* desktop = &kit::Workspace::shared();
    {
        // Making the recorder puts it in as the shared workspace, and the end of the block must
        // bring the former one back.
        tf::testing::RecordingWorkspace workspace;
        EXPECT_EQ(&kit::Workspace::shared(), &workspace);
    }
    EXPECT_EQ(&kit::Workspace::shared(), desktop);
}
