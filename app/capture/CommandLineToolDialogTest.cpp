/*
 * Covers the install command from its quoting to the dialog that shows it. The quoting is checked
 * twice, against the expected text and by letting a real shell read the word back. The dialog runs
 * on a scripted prompter and a pasteboard in memory, so no window opens and the user's own
 * pasteboard is left alone.
 */
#include "app/capture/CommandLineToolDialog.h"

#include "kit/actions/ScriptedPrompter.h"
#include "kit/desktop/AppPasteboard.h"
#include "platform/bundle/BundleInfo.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

TEST(CommandLineTool, TheHelperStaysOneShellWordWhateverItsPathHolds)
{
    struct Case {
        QString helper;
        QString command;
    } const cases[] = {
        {QStringLiteral("/usr/bin/tf"), QStringLiteral("sudo mkdir -p /usr/local/bin && sudo ln -sf '/usr/bin/tf' /usr/local/bin/tf")},
        {QStringLiteral("/home/ann/My Apps/tf"),
         QStringLiteral("sudo mkdir -p /usr/local/bin && sudo ln -sf '/home/ann/My Apps/tf' /usr/local/bin/tf")},
        {QStringLiteral("/home/ann/Ann's/tf"),
         QStringLiteral("sudo mkdir -p /usr/local/bin && sudo ln -sf '/home/ann/Ann'\\''s/tf' /usr/local/bin/tf")},
        {QStringLiteral("/opt/a\\b \"c\" $HOME `x`/tf"),
         QStringLiteral("sudo mkdir -p /usr/local/bin && sudo ln -sf '/opt/a\\b \"c\" $HOME `x`/tf' /usr/local/bin/tf")},
    };
    for (const Case& c : cases) {
        const QString command = app::commandLineToolInstallCommand(c.helper);
        // Takes everything after the first " -sf " and cuts the fixed ending, quotes kept: the
        // first case leaves '/usr/bin/tf' with its quotes around it.
        EXPECT_EQ(command, c.command);
        // The shell reads the link's target back as one word, unchanged.
        const QString target = command.section(QStringLiteral(" -sf "), 1).chopped(QStringLiteral(" /usr/local/bin/tf").size());
        QProcess shell;
        // printf repeats its format for each argument, so a path that fell apart into two words
        // would print two lines and fail the comparison. With %s the backslashes in the path are
        // printed as they are.
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf '%s\\n' ") + target});
        ASSERT_TRUE(shell.waitForFinished());
        EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()), c.helper + QLatin1Char('\n')) << c.helper.toStdString();
    }
}

// The path must be absolute because a symbolic link keeps its target as given, and a relative one
// would be looked up from /usr/local/bin.
TEST(CommandLineTool, TheBuildNamesThisTreesHelper)
{
    const QString helper = app::commandLineToolPath(BundleInfo::table());
    EXPECT_TRUE(QFileInfo(helper).isAbsolute()) << helper.toStdString();
    EXPECT_EQ(QFileInfo(helper).fileName(), QStringLiteral("tf"));
}

TEST(CommandLineTool, CopyCommandCopiesWhatIsShownAndDoneLeavesThePasteboard)
{
    const QString helper = QStringLiteral("/home/ann/Ann's apps/tf");
    kit::ScriptedPrompter prompter;
    kit::MemoryPasteboard pasteboard;
    // Text placed beforehand shows whether "Done" really leaves the pasteboard alone.
    pasteboard.setText(QStringLiteral("kept"));

    // The answer has to be set before the call, which returns only once the prompt is answered.
    prompter.answer(QStringLiteral("Done"));
    app::showCommandLineToolDialog(helper, prompter, pasteboard);
    EXPECT_EQ(pasteboard.text(), QStringLiteral("kept"));

    prompter.answer(QStringLiteral("Copy Command"));
    app::showCommandLineToolDialog(helper, prompter, pasteboard);
    // The last prompt asked is the one answered with "Copy Command".
    const kit::Prompt& prompt = prompter.asked().back();
    EXPECT_EQ(prompt.message, QStringLiteral("Install the tf command"));
    EXPECT_EQ(prompt.informative, QStringLiteral("tf is Tallyforge from the terminal: read and add to-dos, and `tf "
                                                 "watch` wakes an agent when it has work. Run this once in a terminal "
                                                 "(it asks for your password), and it stays up to date with the app:"));
    EXPECT_EQ(prompt.buttons, (QStringList{QStringLiteral("Copy Command"), QStringLiteral("Done")}));
    // Ends the test if there is no shown part, which the lines below read from.
    ASSERT_TRUE(prompt.shown);
    EXPECT_FALSE(prompt.shown->scrolls);
    EXPECT_EQ(prompt.shown->size, QSize(380, 54));
    // The dialog builds the command once to show and once to copy, so the two are compared with
    // each other.
    EXPECT_EQ(pasteboard.text(), prompt.shown->text);
    EXPECT_EQ(prompt.shown->text, app::commandLineToolInstallCommand(helper));
}

} // namespace
} // namespace tf::testing
