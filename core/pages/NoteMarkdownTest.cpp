/*
 * Checks how note Markdown is read and ticked, mostly through tables that pair an input with its
 * full expected result. The builders fill in the fields a row doesn't care about, so a row shows
 * what matters in it. Inputs reach blocks(), spans() and toggle() as QStrings, and the two print
 * functions make a failed comparison readable.
 */
#include "core/pages/NoteMarkdown.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace tf;
using namespace tf::NoteMarkdown;

namespace tf::NoteMarkdown {

// gtest finds PrintTo through the namespace of the argument's type, which is why it stands here
// and not with the helpers in the unnamed namespace.
inline void PrintTo(const Span& s, std::ostream* os)
{
    *os << "{'" << s.text.toStdString() << "'" << (s.bold ? " bold" : "") << (s.italic ? " italic" : "")
        << (s.code ? " code" : "") << (s.link ? " link=" + s.link->toStdString() : "") << "}";
}

inline void PrintTo(const Block& b, std::ostream* os)
{
    *os << rawValue(b.kind).toStdString() << " line " << b.line << " indent " << b.indent << " level " << b.level
        << (b.checked ? " checked" : "") << " number '" << b.number.toStdString() << "' spans";
    // Uses the overload above, so a failed block shows the style of its runs too.
    for (const Span& s : b.spans) {
        *os << ' ';
        PrintTo(s, os);
    }
}

} // namespace tf::NoteMarkdown

namespace {

// The values go by position: text, bold, italic, code, link. The three flags are all bool, so a
// swapped pair would still compile.
Span plain(const QString& t) { return Span{t, false, false, false, std::nullopt}; }
Span boldRun(const QString& t) { return Span{t, true, false, false, std::nullopt}; }
Span italicRun(const QString& t) { return Span{t, false, true, false, std::nullopt}; }
Span codeRun(const QString& t) { return Span{t, false, false, true, std::nullopt}; }
Span linked(const QString& t, const QString& to) { return Span{t, false, false, false, to}; }

// Level, checked and number stay as a new Block has them; the helpers below set the one their kind
// needs.
Block block(Kind kind, int line, std::vector<Span> spans = {}, int indent = 0)
{
    Block b;
    b.kind = kind;
    b.line = line;
    b.indent = indent;
    b.spans = std::move(spans);
    return b;
}

Block heading(int line, int level, std::vector<Span> spans)
{
    Block b = block(Kind::heading, line, std::move(spans));
    b.level = level;
    return b;
}

Block check(int line, bool checked, std::vector<Span> spans)
{
    Block b = block(Kind::check, line, std::move(spans));
    b.checked = checked;
    return b;
}

Block numbered(int line, const QString& number, std::vector<Span> spans)
{
    Block b = block(Kind::number, line, std::move(spans));
    b.number = number;
    return b;
}

} // namespace

TEST(NoteMarkdown, Blocks)
{
    struct Case {
        const char* text;
        std::vector<Block> blocks;
    };
    const Case cases[] = {
        {"", {}},
        {"\n\n  \n\t", {}},
        {"a\n\n\n\nb\n\n", {block(Kind::paragraph, 0, {plain("a")}), block(Kind::blank, 1), block(Kind::paragraph, 4, {plain("b")})}},
        {"#### word", {heading(0, 3, {plain("word")})}},
        {"#word", {block(Kind::paragraph, 0, {plain("#word")})}},
        {"# ", {heading(0, 1, {})}},
        {"## two", {heading(0, 2, {plain("two")})}},
        {"- [ ] task", {check(0, false, {plain("task")})}},
        {"* [X] task", {check(0, true, {plain("task")})}},
        {"+ [ ] task", {block(Kind::bullet, 0, {plain("[ ] task")})}},
        {"12) word", {numbered(0, "12", {plain("word")})}},
        {"007. word", {numbered(0, "007", {plain("word")})}},
        {"\u0663. word", {numbered(0, "\u0663", {plain("word")})}},
        {">word", {block(Kind::quote, 0, {plain("word")})}},
        {"> word", {block(Kind::quote, 0, {plain("word")})}},
        {">  word", {block(Kind::quote, 0, {plain(" word")})}},
        {"    - deep", {block(Kind::bullet, 0, {plain("deep")}, 2)}},
        {"\t - one", {block(Kind::bullet, 0, {plain("one")}, 1)}},
        {"   x ", {block(Kind::paragraph, 0, {plain("x ")}, 1)}},
        {"a\n```\ncode\n  more", {block(Kind::paragraph, 0, {plain("a")}), block(Kind::code, 1, {codeRun("code\n  more")})}},
        {"```\n```\nafter", {block(Kind::code, 0, {codeRun("")}), block(Kind::paragraph, 2, {plain("after")})}},
        {"  ```lang```\n**x**\n```", {block(Kind::code, 0, {codeRun("**x**")})}},
        {"-\u0301 x", {block(Kind::paragraph, 0, {plain("-\u0301 x")})}},
        {"a\r\n\r\n- b\r\n", {block(Kind::paragraph, 0, {plain("a")}), block(Kind::blank, 1), block(Kind::bullet, 2, {plain("b")})}},
        {"- a\rb", {block(Kind::paragraph, 0, {plain("- a\rb")})}},
    };
    for (const Case& c : cases) {
        // Decoded as UTF-8 so that the escapes above arrive as their characters. The input is
        // printed on failure, and the loop goes on with the remaining rows.
        EXPECT_EQ(blocks(QString::fromUtf8(c.text)), c.blocks) << c.text;
    }
}

TEST(NoteMarkdown, LinesEndedByCarriageReturnsReadAsLineFeeds)
{
    const QString text = QStringLiteral("# T\n- [x] done\n\n1. one\n> q\n```\nc\n```\npara *it*");
    QString crlf = text;
    // Each line feed gets a carriage return in front, so the line numbers in both readings must
    // agree as well.
    crlf.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    EXPECT_EQ(blocks(crlf), blocks(text));
    // Equality alone would also hold if both readings lost the same blocks. The seven are heading,
    // check, blank, number, quote, code and paragraph.
    EXPECT_EQ(blocks(text).size(), 7u);
}

TEST(NoteMarkdown, Spans)
{
    struct Case {
        const char* text;
        std::vector<Span> spans;
    };
    const Case cases[] = {
        {"", {}},
        {"snake_case_word", {plain("snake_case_word")}},
        {"an _word_ here", {plain("an "), italicRun("word"), plain(" here")}},
        {"*a *", {plain("*a *")}},
        {"**bold *both* bold**", {boldRun("bold "), Span{"both", true, true, false, std::nullopt}, boldRun(" bold")}},
        {"`a **b** c`", {codeRun("a **b** c")}},
        {"``", {plain("``")}},
        {"****", {plain("****")}},
        {"[word](https://example.com/x)", {linked("word", "https://example.com/x")}},
        {"[word](ftp://example.com)", {plain("[word](ftp://example.com)")}},
        {"[word](HTTPS://Example.com)", {linked("word", "HTTPS://Example.com")}},
        // The failed link leaves its address to the bare-address rule.
        {"[](https://e.com)", {plain("[]("), linked("https://e.com", "https://e.com"), plain(")")}},
        {"[a](https://e.com/a b)", {plain("[a]("), linked("https://e.com/a", "https://e.com/a"), plain(" b)")}},
        {"see http://example.com.", {plain("see "), linked("http://example.com", "http://example.com"), plain(".")}},
        {"http://", {plain("http://")}},
        {"xhttp://e.com", {plain("xhttp://e.com")}},
        {"(https://e.com/a),", {plain("("), linked("https://e.com/a", "https://e.com/a"), plain("),")}},
        {"**[l](https://e.com)**", {Span{"l", true, false, false, QStringLiteral("https://e.com")}}},
        {"a `c` b", {plain("a "), codeRun("c"), plain(" b")}},
        {"*x*", {italicRun("x")}},
        {"_x_y", {plain("_x_y")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spans(QString::fromUtf8(c.text)), c.spans) << c.text;
    }
}

TEST(NoteMarkdown, ToggleTicksAndUnticksOneLine)
{
    // The four lines mix an open box, a ticked one with a capital, a plain line and a "+" item,
    // with two kinds of line ending that must come through unchanged.
    const QString text = QStringLiteral("- [ ] a\r\n  * [X] b\nplain\n+ [ ] c");
    const QString ticked = toggle(text, 0);
    EXPECT_EQ(ticked, QStringLiteral("- [x] a\r\n  * [X] b\nplain\n+ [ ] c"));
    EXPECT_EQ(toggle(ticked, 0), text);
    EXPECT_EQ(toggle(text, 1), QStringLiteral("- [ ] a\r\n  * [ ] b\nplain\n+ [ ] c"));
    for (int line : {-1, 2, 3, 4, 99}) {
        EXPECT_EQ(toggle(text, line), text) << line;
    }
    // The box of a ticked item read as a block flips back through toggle.
    const auto read = blocks(ticked);
    // Stops the test here if the kind is wrong, since a ticked state means something just for a
    // check block.
    ASSERT_EQ(read[0].kind, Kind::check);
    EXPECT_TRUE(read[0].checked);
    // Passes the block's own line back, so blocks() and toggle() must number lines alike.
    EXPECT_FALSE(blocks(toggle(ticked, read[0].line))[0].checked);
}

TEST(NoteMarkdown, KindsFromRawValues)
{
    // The list is written out by hand, so a new kind is covered once it is added here.
    for (Kind kind : {Kind::heading, Kind::check, Kind::bullet, Kind::number, Kind::quote, Kind::code, Kind::paragraph,
             Kind::blank}) {
        EXPECT_EQ(kindFromRawValue(rawValue(kind)), kind);
    }
    // Names match by exact case, and an empty name stands for no kind.
    EXPECT_EQ(kindFromRawValue(u"Heading"), std::nullopt);
    EXPECT_EQ(kindFromRawValue(u""), std::nullopt);
}
