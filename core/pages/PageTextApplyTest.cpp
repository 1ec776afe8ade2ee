/*
 * Checks the edits of a page on small vectors of blocks, with a test for each kind of rule: where
 * a block goes, what leaves a page unchanged, what a fitting edit does, how a range is marked, and
 * how a removal joins texts. The tables name the row in a failure. Since applying() returns a new
 * vector and leaves its input alone, rows can share a page such as abc.
 */
#include "core/pages/PageText.h"

#include "testing/pages/PageTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tf;
using namespace tf::PageTest;

namespace {

const Blocks abc = {text("a", "A"), text("b", "B"), divider("c")};

} // namespace

TEST(PageTextApply, InsertionIndex)
{
    const Blocks page = {text("a", "1"), divider("b"), text("c", "3")};
    EXPECT_EQ(PageText::insertionIndex(std::nullopt, page), 0);
    EXPECT_EQ(PageText::insertionIndex("a", {}), 0);
    // The last block and an unknown id both give 3, one as index 2 plus 1 and the other as the
    // size of the page.
    EXPECT_EQ(PageText::insertionIndex("c", page), 3);
    EXPECT_EQ(PageText::insertionIndex("a", page), 1);
    EXPECT_EQ(PageText::insertionIndex("nowhere", page), 3);
    // The two spellings of the accented letter are canonically equal but not the same characters.
    // The result 1 shows the block was found; an unknown id would give 2, the page's size.
    EXPECT_EQ(PageText::insertionIndex(u("e\u0301"), {text(u("\u00e9"), "x"), divider("z")}), 1);
}

TEST(PageTextApply, EditsOnMissingAndWrongKindBlocksChangeNothing)
{
    // The id dup stands on a divider and then on a text. Lookup stops at the first, so an edit
    // meant for a text leaves the second one alone as well.
    const Blocks page = {divider("dup"), text("dup", "second"), text("t", "text", {bold(0, 4)}),
        child(Kind::subtask, "s", "S"), child(Kind::note, "n", "N")};
    // The last two are refused because their id is already on the page, whatever the kind of the
    // block that holds it; moving t after itself is refused before any lookup.
    const PageEdit unchanging[] = {
        PageEdit::setText("missing", "x"),
        PageEdit::setText("s", "x"),
        PageEdit::setText("dup", "x"), // the first block with the id is a divider
        PageEdit::setStyle("s", Style::heading),
        PageEdit::setStyle("dup", Style::heading),
        PageEdit::mark("s", Name::bold, 0, 1, true),
        PageEdit::mark("missing", Name::bold, 0, 1, true),
        PageEdit::split("s", "a", divider("x"), "b", "y"),
        PageEdit::split("dup", "a", divider("x"), "b", "y"),
        PageEdit::setRef("t", "R"),
        PageEdit::setRef("dup", "R"),
        PageEdit::setRef("missing", "R"),
        PageEdit::remove("missing"),
        PageEdit::move("missing", std::nullopt),
        PageEdit::move("t", "t"),
        PageEdit::insert(std::nullopt, text("t", "other text")),
        PageEdit::append({divider("s")}),
    };
    for (const PageEdit& edit : unchanging) {
        EXPECT_EQ(PageText::applying({edit}, page), page) << edit.toJSON().description().toStdString();
    }
    EXPECT_EQ(PageText::applying({}, page), page);
    // On an empty page only insert and append add anything.
    EXPECT_EQ(PageText::applying({PageEdit::remove("a"), PageEdit::setText("a", "x")}, {}), Blocks{});
    // An insert after an unknown id has a place even with no blocks, index 0, and the append then
    // goes behind it.
    EXPECT_EQ(PageText::applying({PageEdit::insert("gone", divider("d")), PageEdit::append({text("t", "")})}, {}),
        (Blocks{divider("d"), text("t", "")}));
}

// The append row shows lookup in the growing page: of x, a, x, y after a, b, c only the first x
// and y are added. The row that sets abf takes cde out of abcdef, and the bold on 2..5 goes with
// it.
TEST(PageTextApply, EachEditOnAFittingBlock)
{
    struct Case {
        const char* what;
        Blocks page;
        std::vector<PageEdit> edits;
        Blocks expected;
    } cases[] = {
        {"insert at the top", abc, {PageEdit::insert(std::nullopt, divider("x"))},
            {divider("x"), text("a", "A"), text("b", "B"), divider("c")}},
        {"insert after an unknown id goes last", abc, {PageEdit::insert("gone", divider("x"))},
            {text("a", "A"), text("b", "B"), divider("c"), divider("x")}},
        {"insert after the third", abc, {PageEdit::insert("c", divider("x"))},
            {text("a", "A"), text("b", "B"), divider("c"), divider("x")}},
        {"insert keeps the block as given", {}, {PageEdit::insert(std::nullopt, [] {
             // The marks are set on the finished block, out of order and touching. Normalising
             // would join them into one 0..2, so finding them as given shows that insert does not
             // do it.
             PageBlock raw = text("r", "xy");
             raw.marks = std::vector<PageMark>{bold(1, 2), bold(0, 1)};
             return raw;
         }())},
            {[] {
                PageBlock raw = text("r", "xy");
                raw.marks = std::vector<PageMark>{bold(1, 2), bold(0, 1)};
                return raw;
            }()}},
        {"append skips taken ids, its own included", abc,
            {PageEdit::append({divider("x"), text("a", "again"), text("x", "dup"), divider("y")})},
            {text("a", "A"), text("b", "B"), divider("c"), divider("x"), divider("y")}},
        {"move first after last", abc, {PageEdit::move("a", "c")}, {text("b", "B"), divider("c"), text("a", "A")}},
        {"move to the top", abc, {PageEdit::move("c", std::nullopt)}, {divider("c"), text("a", "A"), text("b", "B")}},
        {"move after an unknown id goes last", abc, {PageEdit::move("a", "gone")},
            {text("b", "B"), divider("c"), text("a", "A")}},
        {"set style and clear it", {text("t", "x", {}, Style::quote)}, {PageEdit::setStyle("t", Style::heading)},
            {text("t", "x", {}, Style::heading)}},
        {"clear style", {text("t", "x", {}, Style::quote)}, {PageEdit::setStyle("t", std::nullopt)}, {text("t", "x")}},
        {"set ref on a note", {child(Kind::note, "n", "old")}, {PageEdit::setRef("n", "new")},
            {child(Kind::note, "n", "new")}},
        {"set ref on a link", {child(Kind::link, "l", "old")}, {PageEdit::setRef("l", "new")},
            {child(Kind::link, "l", "new")}},
        {"set text carries and normalises", {text("t", "abcdef", {bold(2, 5)})}, {PageEdit::setText("t", "abf")},
            {text("t", "abf")}},
        {"set text on a text without text", {[] {
             PageBlock b = text("t", "");
             // A text block may have no text at all; setting it to an empty one stores a text and
             // drops the mark over nothing.
             b.text.reset();
             b.marks = std::vector<PageMark>{bold(0, 0)};
             return b;
         }()},
            {PageEdit::setText("t", "")}, {text("t", "")}},
        {"split", {text("t", "one two", {bold(4, 7)}, Style::bullet)},
            {PageEdit::split("t", "one", divider("d"), "two", "n")},
            {text("t", "one", {}, Style::bullet), divider("d"), text("n", "two")}},
        {"split inserts without checking ids", {text("t", "ab")}, {PageEdit::split("t", "a", divider("t"), "b", "t")},
            {text("t", "a"), divider("t"), text("t", "b")}},
    };
    for (const auto& c : cases) {
        const Blocks result = PageText::applying(c.edits, c.page);
        EXPECT_EQ(result, c.expected) << c.what;
        // EXPECT_EQ does not end the test, so the sizes are checked before indexing both vectors.
        if (result.size() == c.expected.size()) {
            for (std::size_t i = 0; i < result.size(); ++i) {
                EXPECT_EQ(result[i].marks, c.expected[i].marks) << c.what;
            }
        }
    }
}

TEST(PageTextApply, MarkingARange)
{
    // Clamping has to cope with the widest offsets: min..max on abc becomes 0..3, while max..min
    // becomes a start of 3 and an end below it, which marks nothing.
    const auto max = std::numeric_limits<std::int64_t>::max();
    const auto min = std::numeric_limits<std::int64_t>::min();
    using MaybeMarks = std::optional<std::vector<PageMark>>;
    struct Case {
        const char* what;
        QString text;
        std::vector<PageMark> marks;
        PageEdit::Mark edit;
        // Absent stands for a block left with no marks, which is what normalising gives when
        // nothing remains.
        MaybeMarks expected;
    } cases[] = {
        {"on, clamped to the text", "hello", {}, {"t", Name::bold, 3, 100, true}, MaybeMarks{{bold(3, 5)}}},
        {"on, start past the end", "hello", {}, {"t", Name::bold, 6, 9, true}, std::nullopt},
        {"on, negative start", "hello", {}, {"t", Name::code, -4, 2, true}, MaybeMarks{{code(0, 2)}}},
        {"on, merges with what is there", "hello", {bold(0, 2)}, {"t", Name::bold, 2, 4, true}, MaybeMarks{{bold(0, 4)}}},
        {"off cuts a hole", "abcdefg", {bold(0, 6)}, {"t", Name::bold, 2, 4, false}, MaybeMarks{{bold(0, 2), bold(4, 6)}}},
        {"off leaves other names", "abcdefg", {bold(0, 6), italic(0, 6)}, {"t", Name::bold, 0, 7, false},
            MaybeMarks{{italic(0, 6)}}},
        {"off over the whole mark", "abc", {bold(1, 2)}, {"t", Name::bold, 0, 3, false}, std::nullopt},
        {"off of a mark reaching past the text", "abc", {bold(1, 10)}, {"t", Name::bold, 2, 3, false},
            MaybeMarks{{bold(1, 2), bold(3, 10)}}},
        {"empty range only normalises", "abc", {bold(2, 1), italic(1, 2), italic(0, 1)},
            {"t", Name::bold, 2, 2, true}, MaybeMarks{{italic(0, 2)}}},
        {"extreme offsets", "abc", {}, {"t", Name::underline, min, max, true}, MaybeMarks{{underline(0, 3)}}},
        {"inverted extremes", "abc", {}, {"t", Name::underline, max, min, true}, std::nullopt},
        // Offsets count scalars: the emoji is one, the accent is its own.
        {"scalars", u("😀e\u0301x"), {}, {"t", Name::bold, 1, 10, true}, MaybeMarks{{bold(1, 4)}}},
    };
    for (const auto& c : cases) {
        PageBlock block = text("t", c.text);
        // Assigned as they are, so a row can start from marks that normalising would change, such
        // as the inverted 2..1, or that reach past the text: bold 1..10 on abc, switched off for
        // 2..3, leaves 1..2 and 3..10.
        block.marks = c.marks;
        const Blocks result = PageText::applying({PageEdit(c.edit)}, {block});
        ASSERT_EQ(result.size(), 1u);
        EXPECT_EQ(result[0].marks, c.expected) << c.what;
        EXPECT_EQ(result[0].text, c.text) << c.what;
    }
}

// A joined block's marks move by the length of what precedes it plus the line feed: italic 0..2 on
// bc becomes 2..4 once it follows a. An empty text adds no line feed, so code 0..1 on b becomes
// 2..3 even with an empty block between. The run is looked for on both sides of the gap, which is
// why removing a last divider still joins the two texts above it.
TEST(PageTextApply, RemoveJoinsTheTextRunAroundTheGap)
{
    struct Case {
        const char* what;
        Blocks page;
        QString removed;
        Blocks expected;
    } cases[] = {
        {"divider between two texts",
            {text("a", "a", {bold(0, 1)}, Style::heading), divider("d"), text("b", "bc", {italic(0, 2)})}, "d",
            {text("a", u("a\nbc"), {bold(0, 1), italic(2, 4)}, Style::heading)}},
        {"text between two texts", {text("a", "x"), text("m", "mid"), text("b", "y")}, "m", {text("a", "x\ny")}},
        {"child between a text and a divider", {text("a", "x"), child(Kind::file, "f", "F"), divider("d")}, "f",
            {text("a", "x"), divider("d")}},
        {"reaches back when nothing follows", {text("a", "a"), text("b", "b"), divider("d")}, "d",
            {text("a", u("a\nb"))}},
        {"empty text in the run", {text("a", "a"), divider("d"), text("e", ""), text("b", "b", {code(0, 1)})}, "d",
            {text("a", u("a\nb"), {code(2, 3)})}},
        {"first block keeps id, style and its kind's fields",
            {text("a", "", {}, Style::quote), child(Kind::note, "n", "N"), text("b", u("😀"), {bold(0, 1)})}, "n",
            {text("a", u("😀"), {bold(0, 1)}, Style::quote)}},
        {"nothing to join", {divider("x"), text("a", "a"), divider("d")}, "d", {divider("x"), text("a", "a")}},
    };
    for (const auto& c : cases) {
        const Blocks result = PageText::applying({PageEdit::remove(c.removed)}, c.page);
        EXPECT_EQ(result, c.expected) << c.what;
        if (result.size() == c.expected.size()) {
            for (std::size_t i = 0; i < result.size(); ++i) {
                EXPECT_EQ(result[i].marks, c.expected[i].marks) << c.what;
            }
        }
    }
}

TEST(PageTextApply, JoinTextRunInPlace)
{
    Blocks page = {divider("x"), text("a", "one", {bold(0, 3)}), text("b", "two", {bold(0, 3)}), divider("y")};
    // Index 2 is b, yet the run starts at a, index 1, and ends before the divider y. The marks of
    // b move by 4, three characters and the line feed, so 0..3 becomes 4..7.
    PageText::joinTextRun(2, page);
    EXPECT_EQ(page, (Blocks{divider("x"), text("a", "one\ntwo", {bold(0, 3), bold(4, 7)}), divider("y")}));
    // A run of one has nothing to join and is left as it is.
    Blocks single = {text("a", "one")};
    PageText::joinTextRun(0, single);
    EXPECT_EQ(single, Blocks{text("a", "one")});
}
