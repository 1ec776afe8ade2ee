/*
 * Checks the text rules for initials and for "@" mentions, with no store involved: names are plain
 * string lists and results are positions in them. The mention tests follow a mention from being
 * typed, through the offered names and the completed text, to being read back from a comment or a
 * title. Nearly all are tables of input and expected output, so a new rule usually means a new
 * row. Positions are counted in characters, which is why emoji and accented letters appear among
 * the inputs.
 */
#include "core/present/Initials.h"
#include "core/present/Mention.h"

#include "core/present/TestTexts.h"

#include <gtest/gtest.h>

#include <vector>

namespace tf {
namespace {

// Literals with accents, emoji or curly quotes must be decoded as UTF-8; a Latin-1 reading would
// split them into several wrong characters.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(Initials, Of)
{
    // At most two words count, and a word without a letter is skipped, so "42 alpha" gives "A".
    // Only spaces part words here: "Alpha\tBeta" is one word and gives one initial.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"Alpha Beta Gamma", "AB"},
        {"alpha", "A"},
        {"", ""},
        {"123 456", ""},
        {"(alpha) beta", "AB"},
        {"  alpha   beta ", "AB"},
        {"42 alpha", "A"},
        {"a1 b2 c3", "AB"},
        {"élan über", "ÉÜ"},
        {"Alpha\tBeta", "A"},
        {"😀 Zoë", "Z"},
        {"محمد علي", "مع"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(Initials::of(u8(name)), u8(expected)) << name;
}

TEST(Mention, Typing)
{
    struct Case {
        QString text;
        qsizetype caret;
        std::optional<Mention::Typing> expected;
    };
    // The longest query that still counts as typing. One more character, as in the row after it,
    // and the "@" is taken for ordinary text.
    const QString forty(40, u'a');
    // The thumb with its skin tone is one character, so in that row "@" stands at 2 and the caret
    // at 5 is the end of the text. "\r\n" is one character too, which makes 5 the end of both
    // line-break rows. A caret past the end, 7 in a text of 6, gives nothing, as does an "@" right
    // after a letter or digit.
    const std::vector<Case> cases{
        {u8("Hi @al"), 6, Mention::Typing{3, u8("al")}},
        {u8("Hi @al"), 5, Mention::Typing{3, u8("a")}},
        {u8("mail a@b"), 8, std::nullopt},
        {u8("1@b"), 3, std::nullopt},
        {u8("(@b"), 3, Mention::Typing{1, u8("b")}},
        {u8("@"), 1, Mention::Typing{0, u8("")}},
        {u8("@Alpha Be"), 9, Mention::Typing{0, u8("Alpha Be")}},
        {u8("@") + forty, 41, Mention::Typing{0, forty}},
        {u8("@") + forty + u8("a"), 42, std::nullopt},
        {u8("@al\nx"), 5, std::nullopt},
        {u8("@al\r\nx"), 5, std::nullopt},
        {u8("Hi @al"), 0, std::nullopt},
        {u8("Hi @al"), 7, std::nullopt},
        {u8("👍🏽 @al"), 5, Mention::Typing{2, u8("al")}},
        {u8("é@al"), 4, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mention::typing(c.text, c.caret), c.expected) << c.text.toStdString() << " " << c.caret;
}

TEST(Mention, Offers)
{
    const QStringList names{u8("Alpha Beta"), u8("Gamma"), u8("beta Max")};
    // A query fits where it begins a word and may run on into the next: "alpha b" fits "Alpha
    // Beta", while "ha be" starts inside a word and fits nothing. An empty query offers every
    // name.
    const std::vector<std::pair<const char*, std::vector<qsizetype>>> cases{
        {"be", {0, 2}},
        {"ha be", {}},
        {"alpha b", {0}},
        {"", {0, 1, 2}},
        {"GAM", {1}},
        {"max", {2}},
        {"x", {}},
    };
    for (const auto& [query, expected] : cases)
        EXPECT_EQ(Mention::offers(u8(query), names), expected) << query;
}

TEST(Mention, Complete)
{
    struct Case {
        const char* text;
        Mention::Typing typing;
        const char* name;
        Mention::Completed expected;
    };
    // "Hi @Alpha Beta " has 15 characters, so the caret lands behind the space. Before " there"
    // the existing space is used and not doubled, with the same caret. In the last row the query
    // is longer than what is left of the text, so the replaced part has to stop at the end.
    const std::vector<Case> cases{
        {"Hi @al", {3, u8("al")}, "Alpha Beta", {u8("Hi @Alpha Beta "), 15}},
        {"Hi @al there", {3, u8("al")}, "Alpha Beta", {u8("Hi @Alpha Beta there"), 15}},
        {"Hi @al!", {3, u8("al")}, "Alpha Beta", {u8("Hi @Alpha Beta !"), 15}},
        {"@", {0, u8("")}, "Bo", {u8("@Bo "), 4}},
        {"🎉 @z", {2, u8("z")}, "Zoë", {u8("🎉 @Zoë "), 7}},
        {"@zzzz", {0, u8("zzzzzzzz")}, "Bo", {u8("@Bo "), 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mention::complete(u8(c.text), c.typing, u8(c.name)), c.expected) << c.text;
}

TEST(Mention, InComment)
{
    const QStringList names{u8("Alpha"), u8("Alpha Beta"), u8("Gamma"), u8("Delta Echo")};
    // The longest fitting name wins, so "@Alpha Beta" gives 1 and not 0 as well. "@delta" and
    // "@echo" are each one word of the same name and give it once. A word must match whole: "@gam"
    // and "@Alphabet" mention no one.
    const std::vector<std::pair<const char*, std::vector<qsizetype>>> cases{
        {"hey @Alpha Beta!", {1}},
        {"hey @alpha beta", {1}},
        {"(@gamma) and @alpha", {2, 0}},
        {"@alpha then @Alpha again", {0}},
        {"@Alphabet", {}},
        {"mail a@alpha", {}},
        {"@gam", {}},
        {"@gamma's", {2}},
        {"@delta, @echo", {3}},
        {"@@gamma", {}},
        {"@", {}},
        {"", {}},
    };
    for (const auto& [comment, expected] : cases)
        EXPECT_EQ(Mention::inComment(u8(comment), names), expected) << comment;
    // An empty name must not match a bare "@", or every lone "@" would mention a nameless user.
    EXPECT_EQ(Mention::inComment(u8("@ x"), QStringList{u8("")}), std::vector<qsizetype>{});
}

TEST(Mention, Extract)
{
    const QStringList names{u8("Alpha"), u8("Alpha Beta"), u8("Zoë Quinn")};
    struct Case {
        const char* title;
        Mention::Extracted expected;
    };
    // "@Alpha Betamax" falls back to the shorter name, since "Beta" does not end where the word
    // does, and leaves "x Betamax". Quotes may enclose the name but must be closed and not run
    // into a letter. An unknown "@zed" is passed over and the search goes on. Titles are stricter
    // than comments about "'s": "@zoë's" is no mention here.
    const std::vector<Case> cases{
        {"Call @Alpha Beta tomorrow", {u8("Call tomorrow"), 1}},
        {"Call @“Alpha Beta” now", {u8("Call now"), 1}},
        {"Call @\"zoë\" now", {u8("Call now"), 2}},
        {"Call @\" zoë quinn \"", {u8("Call"), 2}},
        {"mail@Alpha", {u8("mail@Alpha"), std::nullopt}},
        {"@Alpha", {u8("@Alpha"), std::nullopt}},
        {"@alpha do it", {u8("do it"), 0}},
        {"@ALPHA do it", {u8("do it"), 0}},
        {"@zed do @alpha", {u8("@zed do"), 0}},
        {"@\"Alpha\"x go", {u8("@\"Alpha\"x go"), std::nullopt}},
        {"@“alpha go", {u8("@“alpha go"), std::nullopt}},
        {"@\" \" go", {u8("@\" \" go"), std::nullopt}},
        {"@al do", {u8("@al do"), std::nullopt}},
        {"@zoë's car", {u8("@zoë's car"), std::nullopt}},
        {"@zoë   wash  the car", {u8("wash the car"), 2}},
        {"x @Alpha Beta", {u8("x"), 1}},
        {"x @Alpha Betamax", {u8("x Betamax"), 0}},
        {"", {u8(""), std::nullopt}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mention::extract(u8(c.title), names), c.expected) << c.title;
}

TEST(Mention, HostileTextsStayLinear)
{
    const QStringList names{u8("Alpha"), u8("Alpha Beta")};
    // Each unit gives a new possible start of a mention, a quote left open or a full match, 20000
    // times over. Searching to the end of the text from every "@" would make this test take very
    // long.
    for (const QString& unit : {u8("@"), u8("@“ "), u8("@ "), u8("@\"a "), u8("@alpha ")}) {
        const QString text = unit.repeated(20000);
        EXPECT_FALSE(Mention::extract(text, names).title.isEmpty());
        EXPECT_LE(Mention::inComment(text, names).size(), 1u);
        // Caret 20000 is the end of the text for the one-character unit and lies inside the longer
        // ones. Whatever is found there must keep to the limit of 40.
        EXPECT_FALSE(Mention::typing(text, 20000).has_value() && Mention::typing(text, 20000)->query.size() > 40);
    }
}

} // namespace
} // namespace tf
