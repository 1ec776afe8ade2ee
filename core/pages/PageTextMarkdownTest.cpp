/*
 * Checks the block reader and the single-line recognisers with tables of input and expected
 * result. The small builders make the expected items, and these are compared as whole values, so
 * the order of items, their styles and the positions of marks all count. Two further tests feed
 * very long lines and lone surrogates through the same entry point, written(). The tests share no
 * changing state and can run in any order.
 */
#include "core/pages/PageText.h"

#include "testing/pages/PageTestSupport.h"

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::PageTest;

using Items = std::vector<PageWritten>;

namespace {

// Without a style this is a plain paragraph, which differs from a block of any named style. Marks
// are given in scalars of the joined text.
PageWritten para(const QString& text, std::vector<PageMark> marks = {}, std::optional<Style> style = std::nullopt)
{
    return PageWritten::Text{text, style, std::move(marks)};
}

PageWritten styled(Style style, const QString& text, std::vector<PageMark> marks = {})
{
    return PageWritten::Text{text, style, std::move(marks)};
}

PageWritten subtask(const QString& title, bool done)
{
    return PageWritten::Subtask{title, done};
}

PageWritten link(const QString& url)
{
    return PageWritten::Link{url};
}

const PageWritten dividerItem = PageWritten::Divider{};

// Text for failure messages only. It gives the number of marks, not their names or ranges, so two
// items that differ just in a mark's position look alike in the message.
std::string describe(const Items& items)
{
    std::string out;
    for (const PageWritten& w : items) {
        if (const auto* t = std::get_if<PageWritten::Text>(&w.item)) {
            out += "text(" + t->text.toStdString() + (t->style ? ", " + PageBlock::rawValue(*t->style).toStdString() : "")
                + ", " + std::to_string(t->marks.size()) + " marks) ";
        } else if (const auto* s = std::get_if<PageWritten::Subtask>(&w.item)) {
            out += "subtask(" + s->title.toStdString() + (s->completed ? ", done) " : ") ");
        } else if (const auto* l = std::get_if<PageWritten::Link>(&w.item)) {
            out += "link(" + l->url.toStdString() + ") ";
        } else {
            out += "divider ";
        }
    }
    return out;
}

} // namespace

// Each row is read by a fresh reader, so no open list or fence carries over to the next. Rows that
// expect no items show that blank text and a checkbox without a title leave nothing behind. The
// rows with several lines pin down what joins and what splits: a blank line splits a list but not
// a paragraph, while a heading, subtask, link or divider splits both.
TEST(PageTextMarkdown, BlockReader)
{
    // Mark positions count over the joined block. In the fence row the lines before the last take
    // 6 + 6 + 13 + 10 + 4 = 39 scalars with their line feeds, and the x stands 6 further on, so
    // its mark runs from 45 to 46. The stars inside a fence stay in the text and make no mark.
    struct Case {
        QString text;
        Items items;
    } cases[] = {
        {"", {}},
        {" \n\t\n", {}},
        {"a\r\nb", {para("a\nb")}},
        {"a\rb", {para("a\nb")}},
        {"a\n\nb", {para("a\n\nb")}},
        {"\n\na\n\n", {para("a")}},
        {"  a  ", {para("a  ")}},
        {"# T", {styled(Style::heading, "T")}},
        {"## T", {styled(Style::subheading, "T")}},
        {"### T", {styled(Style::subheading, "T")}},
        {"###### T", {styled(Style::subheading, "T")}},
        {"####### T", {para("####### T")}},
        {"#T", {para("#T")}},
        {"#", {para("#")}},
        {"# ", {styled(Style::heading, "")}},
        {"- a\n- b\n* c", {styled(Style::bullet, "a\nb\nc")}},
        {"+ a", {styled(Style::bullet, "a")}},
        {"1. a\n2. b\n10) c", {styled(Style::number, "a\nb\nc")}},
        {"- a\n  1. b", {styled(Style::bullet, "a\nb")}},
        {"- a\n1. b", {styled(Style::bullet, "a"), styled(Style::number, "b")}},
        {"- a\n\n- b", {styled(Style::bullet, "a"), styled(Style::bullet, "b")}},
        {"> a\n> b", {styled(Style::quote, "a\nb")}},
        {">a", {para(">a")}},
        {"- a\nplain", {styled(Style::bullet, "a"), para("plain")}},
        {"text\n# H\nmore", {para("text"), styled(Style::heading, "H"), para("more")}},
        {"- **a**\n- b", {styled(Style::bullet, "a\nb", {bold(0, 1)})}},
        {"- a\n- *b*", {styled(Style::bullet, "a\nb", {italic(2, 3)})}},
        {"- [ ] Buy", {subtask("Buy", false)}},
        {"- [x] Buy", {subtask("Buy", true)}},
        {"[X] Buy", {subtask("Buy", true)}},
        {"* [x] Buy", {subtask("Buy", true)}},
        {"+ [x] Buy", {subtask("Buy", true)}},
        {"[] Buy", {subtask("Buy", false)}},
        {"- [ ]", {styled(Style::bullet, "[ ]")}},
        {"- [ ] ", {}},
        {"a\n- [ ] \nb", {para("a\n\nb")}},
        {"- [ ] **Buy** now", {subtask("Buy now", false)}},
        {"a\n- [ ] b\nc", {para("a"), subtask("b", false), para("c")}},
        {"---", {dividerItem}},
        {"***", {dividerItem}},
        {"___", {dividerItem}},
        {"  -----  ", {dividerItem}},
        {"- - -", {styled(Style::bullet, "- -")}},
        {"--", {para("--")}},
        {"https://example.com/a?b=c", {link("https://example.com/a?b=c")}},
        {"  HTTP://Example.com  ", {link("HTTP://Example.com")}},
        {"<https://example.com/x_y>", {link("https://example.com/x_y")}},
        {"me@example.org", {link("mailto:me@example.org")}},
        {"notes.md", {link("https://notes.md")}},
        {"www.example.com/path", {link("https://www.example.com/path")}},
        {"see example.com", {para("see example.com")}},
        {"ftp://example.com", {para("ftp://example.com")}},
        {"a\nhttps://x.org\nb", {para("a"), link("https://x.org"), para("b")}},
        {"```\n*a*\n```", {para("```\n*a*\n```")}},
        {"intro\n```js\n# no heading\n- no list\n```\nafter *x*", {para("intro\n```js\n# no heading\n- no list\n```\nafter x", {italic(45, 46)})}},
        {"- a\n```\nb", {styled(Style::bullet, "a"), para("```\nb")}},
        {"```\n- [ ] x\n---", {para("```\n- [ ] x\n---")}},
    };
    for (const auto& c : cases) {
        const Items items = PageText::written(c.text);
        // The input goes into the message because the loop runs on after a failure, and the row
        // couldn't be told from the line number.
        EXPECT_EQ(items, c.items) << c.text.toStdString() << "\n got: " << describe(items)
                                  << "\n want: " << describe(c.items);
    }
}

// Runs three recognisers over the same line, since their answers depend on one another: a dash
// line that subtaskPrefix accepts must get no style, and subtaskLine accepts only what
// subtaskPrefix does.
TEST(PageTextMarkdown, LineRecognisers)
{
    // The prefix keeps the blanks of the title and the subtask loses them: "  -  [x]  b " leaves "
    // b " and then "b". With nothing after the box there is still a prefix but no subtask. A star
    // before the box stays a bullet here, because only the block reader looks past it. A no-break
    // space inside the brackets is not the plain blank the pattern asks for.
    struct Case {
        QString line;
        std::optional<PageText::SubtaskPrefix> prefix;
        std::optional<PageText::SubtaskLine> subtask;
        std::optional<PageText::StylePrefix> style;
    } cases[] = {
        {"- [ ] a", PageText::SubtaskPrefix{false, "a"}, PageText::SubtaskLine{"a", false}, std::nullopt},
        {"  -  [x]  b ", PageText::SubtaskPrefix{true, " b "}, PageText::SubtaskLine{"b", true}, std::nullopt},
        {"[] c", PageText::SubtaskPrefix{false, "c"}, PageText::SubtaskLine{"c", false}, std::nullopt},
        {"- [ ] ", PageText::SubtaskPrefix{false, ""}, std::nullopt, std::nullopt},
        {"- [ ]", std::nullopt, std::nullopt, PageText::StylePrefix{Style::bullet, 2}},
        {"- [y] a", std::nullopt, std::nullopt, PageText::StylePrefix{Style::bullet, 2}},
        {"* [ ] a", std::nullopt, std::nullopt, PageText::StylePrefix{Style::bullet, 2}},
        {"## a", std::nullopt, std::nullopt, PageText::StylePrefix{Style::subheading, 3}},
        {"# a", std::nullopt, std::nullopt, PageText::StylePrefix{Style::heading, 2}},
        {"1. a", std::nullopt, std::nullopt, PageText::StylePrefix{Style::number, 3}},
        {"> a", std::nullopt, std::nullopt, PageText::StylePrefix{Style::quote, 2}},
        {"### a", std::nullopt, std::nullopt, std::nullopt},
        {"2. a", std::nullopt, std::nullopt, std::nullopt},
        {"+ a", std::nullopt, std::nullopt, std::nullopt},
        {" - a", std::nullopt, std::nullopt, std::nullopt},
        // A space followed by a combining mark is no space.
        {u("- [ ] \u0301a"), std::nullopt, std::nullopt, PageText::StylePrefix{Style::bullet, 2}},
        {u("# \u0301a"), std::nullopt, std::nullopt, std::nullopt},
        {u("- [\u00a0] a"), std::nullopt, std::nullopt, PageText::StylePrefix{Style::bullet, 2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageText::subtaskPrefix(c.line), c.prefix) << c.line.toStdString();
        EXPECT_EQ(PageText::subtaskLine(c.line), c.subtask) << c.line.toStdString();
        EXPECT_EQ(PageText::stylePrefix(c.line), c.style) << c.line.toStdString();
    }
}

TEST(PageTextMarkdown, LinkLines)
{
    struct Case {
        QString text;
        std::optional<QString> address;
    } cases[] = {
        {"https://example.com", "https://example.com"},
        {"\thttps://Example.com/A_b  ", "https://Example.com/A_b"},
        {"HtTpS://x.io", "HtTpS://x.io"},
        {"http://", std::nullopt},
        {"https://exa mple.com", std::nullopt},
        {u("https://example.com\u2028"), std::nullopt},
        {u("example.com\u0085"), std::nullopt},
        {"me@example.org", "mailto:me@example.org"},
        {"a@b@c.org", std::nullopt},
        {"notes.md", "https://notes.md"},
        {"www.example.com", "https://www.example.com"},
        {"sub.example.co.uk/a/b?c", "https://sub.example.co.uk/a/b?c"},
        {"example.c", std::nullopt},
        {"a.b", std::nullopt},
        {"ftp://example.com", std::nullopt},
        {"example..com", std::nullopt},
        {u("ex\u00e4mple.com"), std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageText::linkLine(c.text), c.address) << c.text.toStdString();
    }
}

// The inputs are built to tempt the patterns into backtracking. The domain and the mail address
// look right up to the final "1", which the ending of at least two letters can't take, so a
// pattern that tried every way of splitting the labels would hardly come to an end. No time is
// measured: a slow reader shows only in how long the test runs.
TEST(PageTextMarkdown, HostileLongLinesReadInOnePass)
{
    // Large enough for work that grows with the square of the length to be felt, while a single
    // pass stays short.
    const qsizetype n = 200000;
    struct Case {
        const char* what;
        QString text;
    } cases[] = {
        {"a domain that never ends well", QStringLiteral("a.").repeated(n / 2) + QStringLiteral("1")},
        {"an address that never ends well", QStringLiteral("a@") + QStringLiteral("b.").repeated(n / 2) + QStringLiteral("1")},
        {"a long list item", QStringLiteral("- ") + QStringLiteral("*a_").repeated(n / 3)},
        {"a long checklist item", QStringLiteral("- [ ] ") + QStringLiteral("`[<").repeated(n / 3)},
        {"many short lines", QStringLiteral("- a\n  1. b\n```\n").repeated(n / 14)},
        {"blanks before a letter", QString(n, QLatin1Char(' ')) + QStringLiteral("x")},
    };
    for (const auto& c : cases) {
        // Only that something came out is checked; none of these inputs is blank.
        EXPECT_FALSE(PageText::written(c.text).empty()) << c.what;
    }
}

// A surrogate without its partner is not valid UTF-16, yet it must pass through unchanged and
// count as one character.
TEST(PageTextMarkdown, LoneSurrogatesReadLikeAnyOtherCharacter)
{
    const QString lone = QString(QChar(0xDC00));
    EXPECT_EQ(PageText::written("- [x] a" + lone), Items{subtask("a" + lone, true)});
    // The surrogate takes scalar 0, so the mark on b runs from 1 to 2.
    EXPECT_EQ(PageText::written("# " + lone + "*b*"), Items{styled(Style::heading, lone + "b", {italic(1, 2)})});
    EXPECT_EQ(PageText::written(lone + "\n1. x"), (Items{para(lone), styled(Style::number, "x")}));
    // The three dashes match, but a character is left over, so the line is no divider.
    EXPECT_EQ(PageText::written("---" + lone), Items{para("---" + lone)});
}
