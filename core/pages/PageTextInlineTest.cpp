/*
 * Checks the inline reader through inlineText() alone: a table of exact readings, a lone
 * surrogate, very long lines built to provoke repeated scans, and random lines held to general
 * rules. The table states the precise result for each kind of markup, while the long and random
 * lines check only properties that must hold for whatever is read.
 */
#include "core/pages/PageText.h"

#include "testing/pages/PageTestSupport.h"

#include "core/model/values/Text.h"

#include <gtest/gtest.h>

#include <random>

using namespace tf;
using namespace tf::PageTest;

TEST(PageTextInline, EmphasisCodeLinksAndAddresses)
{
    const QString tick = "`";
    struct Case {
        QString text;
        QString read;
        // Order matters in the comparison. For "***a***" the reader collects italic before bold,
        // and the table expects bold first, as the marks stand after normalizing.
        Marks marks;
    } cases[] = {
        {"", "", {}},
        {"plain words", "plain words", {}},
        {"**a** and *b*", "a and b", {bold(0, 1), italic(6, 7)}},
        {"***a***", "a", {bold(0, 1), italic(0, 1)}},
        {"_a_", "a", {italic(0, 1)}},
        {"__a__", "a", {bold(0, 1)}},
        {"snake_case_name", "snake_case_name", {}},
        {"a*b*c", "abc", {italic(1, 2)}},
        {"a_b_c", "a_b_c", {}},
        {"**a*", "**a*", {}},
        {"****", "****", {}},
        {"*****a*****", "*****a*****", {}},
        {"*a **b* c**", "a **b c**", {italic(0, 5)}},
        {"*a*b*", "ab*", {italic(0, 1)}},
        {"* a *", "* a *", {}},
        {"(*a*)", "(a)", {italic(1, 2)}},
        {"_(a)_", "(a)", {italic(0, 3)}},
        {"\\*a\\*", "*a*", {}},
        {"\\a\\", "\\a\\", {}},
        {"\\`x`", "`x`", {}},
        {tick + "a*b*" + tick, "a*b*", {code(0, 4)}},
        {"``a`b``", "a`b", {code(0, 3)}},
        {tick + " a " + tick, " a ", {code(0, 3)}},
        {tick + "a", tick + "a", {}},
        {"``", "``", {}},
        {"a `` b ` c", "a `` b ` c", {}},
        {"x `a`` b` y", "x a`` b y", {code(2, 7)}},
        {"**`x`**", "x", {bold(0, 1), code(0, 1)}},
        {"<https://example.com/a_b_c>", "https://example.com/a_b_c", {}},
        {"<https://example.com/a b>", "<https://example.com/a b>", {}},
        {"<ftp://x>", "<ftp://x>", {}},
        {"see https://example.com/a_b_c now", "see https://example.com/a_b_c now", {}},
        {"_https://example.com/x_", "https://example.com/x", {italic(0, 21)}},
        {"*https://example.com/*", "https://example.com/", {italic(0, 20)}},
        {"xhttps://a_b_", "xhttps://a_b_", {}},
        {"[label](target)", "label (target)", {}},
        {"[t](t)", "t", {}},
        {"[**a**](t)", "a (t)", {bold(0, 1)}},
        {"[a] (t)", "[a] (t)", {}},
        {"[a](t u)", "[a](t u)", {}},
        {"[](t)", "[](t)", {}},
        {"[a]()", "[a]()", {}},
        {"[a[b](t)", "[ab (t)", {}},
        {"[`x`](t)", "`x` (t)", {}},
        {"[a](https://x.org/_y_)", "a (https://x.org/_y_)", {}},
        {"line\nfeed *x*", "line\nfeed x", {italic(10, 11)}},
        {u("e\u0301*x*"), u("e\u0301x"), {italic(2, 3)}},
        {u("😀 **b**"), u("😀 b"), {bold(2, 3)}},
        {u("«*a*»"), u("«a»"), {italic(1, 2)}},
    };
    // Offsets count scalars of the read text, not of the input. In the case with the emoji and a
    // space before "**b**", those two scalars put the bold at 2 to 3, though the emoji takes two
    // QChars.
    for (const auto& c : cases) {
        const PageText::Paragraph read = PageText::inlineText(c.text);
        EXPECT_EQ(read.text, c.read) << c.text.toStdString();
        EXPECT_EQ(read.marks, c.marks) << c.text.toStdString();
    }
}

TEST(PageTextInline, MarksNeverLeaveTheTextAndLoneSurrogatesStayWhole)
{
    const QString lone = QString(QChar(0xD800));
    // Each lone surrogate counts as one scalar, so the first one carries the italic from 0 to 1
    // and both come back unchanged.
    const PageText::Paragraph read = PageText::inlineText("*" + lone + "*" + lone);
    EXPECT_EQ(read.text, lone + lone);
    EXPECT_EQ(read.marks, Marks{italic(0, 1)});
}

TEST(PageTextInline, HostileLongLinesReadAsTyped)
{
    // Each would cost length × length if an opener rescanned the rest of
    // the line; under the test's time limit they must read in one pass.
    const qsizetype n = 200000;
    struct Case {
        const char* what;
        QString line;
    } cases[] = {
        {"unclosed backtick runs of growing length", [&] {
             QString s;
             // Run lengths begin at 2 and grow by one. The line is full before length 700 is
             // reached, so no length occurs twice and no run finds a closer.
             for (int k = 1; s.size() < n; ++k) {
                 s += QString(k % 700 + 1, QLatin1Char('`')) + QLatin1Char('a');
             }
             return s;
         }()},
        {"angle brackets without end", QStringLiteral("<http://").repeated(n / 8)},
        {"link targets without end", QStringLiteral("[a](x").repeated(n / 5)},
        {"brackets without end", QString(n, QLatin1Char('['))},
        {"openers without closers", QStringLiteral(" *a").repeated(n / 3)},
        {"closers of other lengths", QStringLiteral(" *a").repeated(n / 6) + QStringLiteral("b** ").repeated(n / 8)},
        {"addresses", QStringLiteral("(http://a").repeated(n / 9)},
    };
    for (const auto& c : cases) {
        const PageText::Paragraph read = PageText::inlineText(c.line);
        EXPECT_FALSE(read.text.isEmpty()) << c.what;
        for (const PageMark& m : read.marks) {
            // size() counts QChars while marks count scalars; the two agree here because these
            // lines are plain ASCII.
            ASSERT_LE(m.end, read.text.size()) << c.what;
        }
    }
}

TEST(PageTextInline, RandomLinesGiveMarksInsideTheirText)
{
    const QString pieces[] = {"*", "**", "_", "`", "``", "\\", "[", "]", "(", ")", "<", ">", " ", "a", "b", "\n",
        "http://", "https://x_y", u("e\u0301"), u("😀"), u("«"), QString(QChar(0xD800))};
    // A fixed seed makes the generator repeat its sequence, so a failing line can be produced
    // again.
    std::mt19937 random(7);
    for (int n = 0; n < 3000; ++n) {
        QString line;
        // Draws 0 to 14 pieces, so empty lines occur as well.
        for (int k = std::uniform_int_distribution<int>(0, 14)(random); k > 0; --k) {
            line += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random)];
        }
        const PageText::Paragraph read = PageText::inlineText(line);
        // Counted in scalars, because size() would be too large for text with an emoji and would
        // let a mark past the end go unnoticed.
        const auto length = static_cast<std::int64_t>(Text::scalarCount(read.text));
        for (const PageMark& m : read.marks) {
            // A mark must cover at least one scalar, so an empty range fails too.
            ASSERT_TRUE(m.start >= 0 && m.start < m.end && m.end <= length) << line.toStdString();
            // The reader produces only code, italic and bold marks; no inline markup stands for
            // underline.
            ASSERT_NE(m.name, PageMark::Name::underline);
        }
        // Normalizing the marks again must change nothing. If it gave no value, the empty fallback
        // would differ from any marks that were read, and the check would fail.
        ASSERT_EQ(PageMark::normalized(read.marks).value_or(Marks()), read.marks) << line.toStdString();
    }
}
