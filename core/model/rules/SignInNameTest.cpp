/*
 * Checks the guessed name, the decision whether to save a typed one, and the window's texts. The
 * guesses run from one table of inputs and expected results; relay addresses and decomposed
 * accents get checks of their own, as they need built strings.
 */
#include "core/model/rules/SignInName.h"
#include "core/model/rules/SignInText.h"

#include <gtest/gtest.h>

#include <optional>

namespace tf {
namespace {

struct GuessCase {
    const char* text;
    std::optional<QString> expected;
};

// Most refusals sit next to an accepted neighbour that marks the limit: 21 letters against 20,
// four words against three, "j.d" against "ng.x".
TEST(SignInNameTest, guessesAPersonsNameOrNothing)
{
    // The local part would give "Jane Doe" on any ordinary domain, so an empty result can only
    // come from the relay check.
    const QString relay = QStringLiteral("jane.doe@") + SignInName::relayDomain();
    const GuessCase cases[] = {
        {"jane.doe@example.org", QStringLiteral("Jane Doe")},
        {"  jane_doe@example.org\n", QStringLiteral("Jane Doe")},
        {"mary-jane.o-neil@example.org", QStringLiteral("Mary-Jane O-Neil")},
        {"mcDonald@example.org", QStringLiteral("McDonald")},
        {"jane doe", QStringLiteral("Jane Doe")},
        {"ann bo cy", QStringLiteral("Ann Bo Cy")},
        {"jo@", QStringLiteral("Jo")},
        {"ng.x@example.org", QStringLiteral("Ng X")},
        {"brrr@example.org", std::nullopt},
        {"zoë.brrŕ@example.org", QStringLiteral("Zoë Brrŕ")},
        {"élodie@example.org", QStringLiteral("Élodie")},
        {"abcdefghijklmnopqrstu@example.org", std::nullopt},
        {"abcdefghijklmnopqrst@example.org", QStringLiteral("Abcdefghijklmnopqrst")},
        {"jane2@example.org", std::nullopt},
        {"o'neil@example.org", std::nullopt},
        {"jane+lists@example.org", std::nullopt},
        {"a.b.c.d@example.org", std::nullopt},
        {"jane..doe@example.org", std::nullopt},
        {".jane@example.org", std::nullopt},
        {"jane.@example.org", std::nullopt},
        {"-jane@example.org", std::nullopt},
        {"jane-@example.org", std::nullopt},
        {"Support@example.org", std::nullopt},
        {"NOREPLY@example.org", std::nullopt},
        {"j.d@example.org", std::nullopt},
        {"@example.org", std::nullopt},
        {"   ", std::nullopt},
        {"", std::nullopt},
    };
    for (const GuessCase& c : cases)
        EXPECT_EQ(SignInName::guess(QString::fromUtf8(c.text)), c.expected) << c.text;

    EXPECT_EQ(SignInName::guess(relay), std::nullopt);
    EXPECT_EQ(SignInName::guess(relay.toUpper()), std::nullopt) << "the relay domain in any letter case";
    // The relay domain is only the end of this domain, so the address counts as ordinary and a
    // name is guessed.
    EXPECT_EQ(SignInName::guess(QStringLiteral("jane.doe@other.") + SignInName::relayDomain()),
              QStringLiteral("Jane Doe"));
}

TEST(SignInNameTest, comparesAndCountsUnicodeText)
{
    // A decomposed accent is one character and still a letter.
    const QString decomposed = QStringLiteral("zoe\u0301@example.org");
    // The result keeps the decomposed form of the input; composing serves the checks and does not
    // alter the returned text.
    EXPECT_EQ(SignInName::guess(decomposed), QStringLiteral("Zoe\u0301"));
    // The first of twenty letters becomes "e" plus a combining accent. A limit counted in code
    // units would refuse this word at 21.
    EXPECT_EQ(SignInName::guess(QString(20, QLatin1Char('a')).replace(0, 1, QStringLiteral("e\u0301"))),
              QStringLiteral("E\u0301") + QString(19, QLatin1Char('a')))
        << "twenty characters though twenty-one code units";
    // The typed name uses one code point for the accented letter and the suggestion uses two, so a
    // plain string comparison would find them different and store the name.
    EXPECT_EQ(SignInName::toSave(QStringLiteral("Zo\u00eb"), QStringLiteral("Zoe\u0308")), std::nullopt)
        << "a canonically equal suggestion is the suggestion";
}

TEST(SignInNameTest, storesOnlyANameThatIsNotTheSuggestion)
{
    const std::optional<QString> suggestion = QStringLiteral("Jane Doe");
    EXPECT_EQ(SignInName::toSave(QStringLiteral("   \n"), suggestion), std::nullopt);
    EXPECT_EQ(SignInName::toSave(QStringLiteral("  Jane Doe "), suggestion), std::nullopt);
    // A change of letter case alone is a different name and is stored.
    EXPECT_EQ(SignInName::toSave(QStringLiteral("jane doe"), suggestion), QStringLiteral("jane doe"));
    // `toSave` does not ask whether the text looks like a name: `guess` would refuse "J. D.", but
    // a typed one is kept with only its outer spaces removed.
    EXPECT_EQ(SignInName::toSave(QStringLiteral(" J. D. "), suggestion), QStringLiteral("J. D."));
    EXPECT_EQ(SignInName::toSave(QStringLiteral(" Jane Doe "), std::nullopt), QStringLiteral("Jane Doe"));
    // Without a suggestion, an empty name must still give nothing.
    EXPECT_EQ(SignInName::toSave(QString(), std::nullopt), std::nullopt);
}

// Compares whole texts, so any change of wording, down to the single ellipsis character, must be
// made here as well.
TEST(SignInTextTest, wordsTheWindow)
{
    EXPECT_EQ(SignInText::otherServer(), QStringLiteral("Use another server\u2026"));
    EXPECT_EQ(SignInText::changeServer(), QStringLiteral("Change Server\u2026"));
    EXPECT_EQ(SignInText::signingIn(QStringLiteral("example.org:8443")), QStringLiteral("Signing in to example.org:8443"));
    EXPECT_EQ(SignInText::emailButton(), QStringLiteral("Email Me a Code"));
    EXPECT_EQ(SignInText::newHere(), QStringLiteral("New here? Signing in creates your account."));
}

} // namespace
} // namespace tf
