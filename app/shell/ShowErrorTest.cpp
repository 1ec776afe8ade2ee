/*
 * Checks the alert's wording for several kinds of failure, using a prompter that answers from a
 * script and records what it was asked. It also checks which failures let a field keep its text.
 */
#include "app/shell/ShowError.h"

#include "core/model/values/EngineError.h"
#include "kit/actions/ScriptedPrompter.h"
#include "platform/sql/SqlError.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace tf::app {
namespace {

// The alert's title is "That didn't work"; its text says why, never the
// title again.
TEST(ShowError, TheTextSaysWhyAndNeverRepeatsTheTitle)
{
    struct Case {
        const char* name;
        std::exception_ptr error;
        QString informative;
    };
    // The SQLite messages must not reach the user: the app's own sentences are expected in their
    // place. The text given to EngineError::invalid is shown as it is.
    const Case cases[] = {
        {"nothing better to say", std::make_exception_ptr(TfError(QStringLiteral("internal"))), "Try again."},
        {"a full disk", std::make_exception_ptr(sql::SqlError(SQLITE_FULL, "database or disk is full")),
            "There's no space left on the disk, so this wasn't saved. Free some space and try again."},
        {"a read-only disk", std::make_exception_ptr(sql::SqlError(SQLITE_READONLY, "attempt to write a readonly database")),
            "The disk is read-only, so this wasn't saved."},
        {"a damaged database", std::make_exception_ptr(sql::SqlError(SQLITE_CORRUPT, "database disk image is malformed")),
            "The database on this computer is damaged, so this wasn't saved."},
        {"a sentence of its own", std::make_exception_ptr(EngineError::invalid(QStringLiteral("That name is too long."))),
            "That name is too long."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit::ScriptedPrompter prompter;
        // The answer is scripted beforehand because, without a window, showError asks modally and
        // needs it during the call.
        prompter.answer(QStringLiteral("OK"));
        showError(c.error, prompter, nullptr);
        ASSERT_EQ(prompter.asked().size(), 1u);
        EXPECT_EQ(prompter.asked()[0].message, QStringLiteral("That didn't work"));
        EXPECT_EQ(prompter.asked()[0].informative, c.informative);
    }
    EXPECT_EQ(informativeUnder(QStringLiteral("That didn't work"), QStringLiteral("That didn't work")), QString());
    // This begins with the title but has no period after it, so it is a different sentence and
    // stays whole.
    EXPECT_EQ(informativeUnder(QStringLiteral("That didn't work"), QStringLiteral("That didn't work out")),
        QStringLiteral("That didn't work out"));
}

TEST(ShowError, OnlyARefusalOfTheInputGivesWhatWasTypedUp)
{
    // No failure counts like a refusal here: the stored value may show.
    EXPECT_FALSE(keepsWhatWasTyped(nullptr));
    EXPECT_FALSE(keepsWhatWasTyped(std::make_exception_ptr(EngineError::invalid(QStringLiteral("Too long.")))));
    // An EngineError isn't enough to give the text up; its kind must be Invalid.
    EXPECT_TRUE(keepsWhatWasTyped(std::make_exception_ptr(EngineError::notFound(QStringLiteral("t1")))));
    EXPECT_TRUE(keepsWhatWasTyped(std::make_exception_ptr(sql::SqlError(SQLITE_FULL, "full"))));
}

} // namespace
} // namespace tf::app
