// The two questions: the scripted confirmation answer, its log, and the
// trimmed text answer.

#include "app/shell/ConfirmationScriptTesting.h"
#include "app/shell/Questions.h"
#include "kit/actions/ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::ConfirmationScriptTesting;

// The scripted answer and its log are static state that outlives a test, so the destructor resets
// both; otherwise a left-over answer would decide confirmations in later tests.
class Questions : public ::testing::Test {
protected:
    kit::ScriptedPrompter prompter;
    ~Questions() override
    {
        ConfirmationScriptTesting::setAnswer(std::nullopt);
        ConfirmationScriptTesting::clearLog();
    }
};

TEST_F(Questions, AScriptedAnswerShowsNothingAndLogsTheMessage)
{
    // Both values are tried, as a scripted no must also keep the prompter out. The log is cleared
    // each turn, or the second turn would find four messages instead of two.
    for (const bool scripted : {true, false}) {
        ConfirmationScriptTesting::clearLog();
        ConfirmationScriptTesting::setAnswer(scripted);
        EXPECT_EQ(app::confirm(&prompter, "Delete “<b>Tom & Jerry</b>”?", "Gone for everyone.", "Delete"), scripted);
        // With true scripted this expects yes without a prompter, so the script has to be
        // consulted before the null check.
        EXPECT_EQ(app::confirm(nullptr, "Leave “Club”?", "", "Leave"), scripted);
        EXPECT_TRUE(prompter.asked().empty());
        EXPECT_EQ(ConfirmationScriptTesting::log(), QStringList({"Delete “<b>Tom & Jerry</b>”?", "Leave “Club”?"}));
    }
}

TEST_F(Questions, TheUserAnswersWithTheActionButtonFirstAndCancelLogsNothing)
{
    // Answers are queued before the questions and used in order: the first question gets Delete,
    // the second Cancel.
    prompter.answer("Delete");
    prompter.answer("Cancel");
    EXPECT_TRUE(app::confirm(&prompter, "Delete “A & B”?", "Its to-dos go.", "Delete"));
    EXPECT_FALSE(app::confirm(&prompter, "Delete “A & B”?", "Its to-dos go.", "Delete"));
    // An ASSERT, because front() below needs at least one recorded question.
    ASSERT_EQ(prompter.asked().size(), 2u);
    const kit::Prompt& asked = prompter.asked().front();
    EXPECT_EQ(asked.kind, kit::Prompt::Kind::confirm);
    EXPECT_EQ(asked.message, "Delete “A & B”?");
    EXPECT_EQ(asked.informative, "Its to-dos go.");
    EXPECT_EQ(asked.buttons, QStringList({"Delete", "Cancel"}));
    EXPECT_FALSE(asked.window) << "application-modal, never a sheet";
    EXPECT_TRUE(ConfirmationScriptTesting::log().isEmpty());
    // Nobody to ask: nothing destructive follows.
    EXPECT_FALSE(app::confirm(nullptr, "Delete?", "", "Delete"));
}

TEST_F(Questions, TheTextAnswerIsTrimmedAndBlankMeansNone)
{
    struct Case {
        const char* initial;
        const char* button;
        const char* typed; // null: OK without typing
        std::optional<QString> expected;
    };
    // OK without typing returns the initial text, four spaces trim to nothing and so give none,
    // and Cancel gives none even though the initial text is not blank.
    const Case cases[] = {
        {"Groceries", "OK", nullptr, QStringLiteral("Groceries")},
        {"", "OK", "  milk  ", QStringLiteral("milk")},
        {"", "OK", "\tTom & Jerry\t", QStringLiteral("Tom & Jerry")},
        {"", "OK", "    ", std::nullopt},
        {"Groceries", "Cancel", nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        if (c.typed) {
            prompter.answerText(c.button, c.typed);
        } else {
            prompter.answer(c.button);
        }
        EXPECT_EQ(app::askForText(&prompter, "New Shared Folder", "Who sees it", "Folder name", c.initial), c.expected)
            << c.initial << '/' << c.button << '/' << (c.typed ? c.typed : "");
    }
    // The recorded questions pile up over the loop, so the front one belongs to the first case.
    const kit::Prompt& asked = prompter.asked().front();
    EXPECT_EQ(asked.kind, kit::Prompt::Kind::text);
    EXPECT_EQ(asked.placeholder, "Folder name");
    EXPECT_EQ(asked.buttons, QStringList({"OK", "Cancel"}));
    // A scripted confirmation answer never answers a text question.
    ConfirmationScriptTesting::setAnswer(true);
    // Had the scripted yes been used, the prompter would not have been reached. The count proves
    // it was: five cases and this question make six.
    prompter.answer("Cancel");
    EXPECT_EQ(app::askForText(&prompter, "Name", "", "", "x"), std::nullopt);
    EXPECT_EQ(prompter.asked().size(), std::size(cases) + 1);
    EXPECT_EQ(app::askForText(nullptr, "Name", "", "", "x"), std::nullopt);
}

} // namespace
} // namespace tf::testing
