/*
 * Checks how blocks and children become rows, when the placeholder hint shows, what plain text
 * results, and how text runs and joined paragraphs are computed. Most tests loop over a table of
 * cases and print the case's name or input on failure. Rows are compared through shape(), which
 * reduces each one to a short string, so that an expected page can be read as a list of words.
 */
#include "core/pages/PageText.h"

#include "testing/pages/PageTestSupport.h"

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::PageTest;

namespace {

// The position defaults to "a0"; the row test gives s2 the later "a1" and expects it after s1.
SubtaskRecord subtask(const QString& id, const QString& title, bool done, const QString& position = "a0")
{
    return SubtaskRecord(id, 1, "task", "list", title, done, position, std::nullopt);
}

FileRecord file(const QString& id, const QString& name)
{
    FileRecord f;
    f.id = id;
    f.name = name;
    return f;
}

LinkRecord linkRecord(const QString& id, const QString& url)
{
    LinkRecord l;
    l.id = id;
    l.url = url;
    return l;
}

// Each row as a short word: "text:<id>", "divider:<id>", "<child key>@<block id or ->", "end".
std::vector<QString> shape(const std::vector<PageDrawn>& rows)
{
    std::vector<QString> out;
    for (const PageDrawn& row : rows) {
        if (const auto* t = std::get_if<PageDrawn::Text>(&row.row)) {
            out.push_back("text:" + t->block.id);
        } else if (const auto* d = std::get_if<PageDrawn::Divider>(&row.row)) {
            out.push_back("divider:" + d->block);
        } else if (const auto* c = std::get_if<PageDrawn::Child>(&row.row)) {
            // A "-" after the "@" marks a child row that no block placed, as in "file:f1@-".
            out.push_back(c->child.key() + "@" + c->block.value_or("-"));
        } else {
            out.push_back("end");
        }
    }
    return out;
}

} // namespace

// The expected lists fix the order as well as the content: rows from blocks come first, then
// unplaced subtasks, files and links, then the End row where one is due.
TEST(PageTextDraw, RowsChildrenAndTheEndRow)
{
    PageChildren children;
    children.subtasks = {subtask("s1", "one", false), subtask("s2", "two", true, "a1")};
    children.files = {file("f1", "a.txt")};
    children.links = {linkRecord("l1", "https://example.com")};
    const PageChildren none;

    using Rows = std::vector<QString>;
    struct Case {
        const char* what;
        std::vector<PageBlock> blocks;
        // A reference, so the cases share the two PageChildren objects above, which must outlive
        // the table.
        const PageChildren& children;
        Rows rows;
    } cases[] = {
        {"empty page", {}, none, {"end"}},
        {"one paragraph", {text("t", "hi")}, none, {"text:t"}},
        {"paragraph, divider", {text("t", "hi"), divider("d")}, none, {"text:t", "divider:d", "end"}},
        {"note draws nothing", {text("t", "hi"), child(Kind::note, "n", "x")}, none, {"text:t", "end"}},
        {"a child placed once", {child(Kind::subtask, "b1", "s1"), child(Kind::subtask, "b2", "S1"), text("t", "")},
            children, {"subtask:s1@b1", "text:t", "subtask:s2@-", "file:f1@-", "link:l1@-", "end"}},
        {"wrong kind draws nothing",
            {text("t", "x"), child(Kind::file, "b", "s2"), text("u", "y")}, children,
            {"text:t", "text:u", "subtask:s1@-", "subtask:s2@-", "file:f1@-", "link:l1@-", "end"}},
        {"missing child and missing ref", {child(Kind::link, "b", "gone"), PageBlock("c", Kind::file)}, none, {"end"}},
        {"unplaced children after the blocks",
            {text("t", "x"), child(Kind::link, "b", "L1")}, children,
            {"text:t", "link:l1@b", "subtask:s1@-", "subtask:s2@-", "file:f1@-", "end"}},
    };
    // In "a child placed once", b1 places s1, b2's "S1" finds the same child and is dropped, and t
    // draws its text row. The children s2, f1 and l1 then follow unplaced, and because the last
    // row is now a child, the End row closes the list even though the last block is text.
    for (const auto& c : cases) {
        EXPECT_EQ(shape(PageText::draw(c.blocks, c.children)), c.rows) << c.what;
    }
}

TEST(PageTextDraw, RowFacts)
{
    const PageDrawn unplaced(PageDrawn::Child{PageChild(file("f", "x")), std::nullopt});
    const PageDrawn placed(PageDrawn::Child{PageChild(file("f", "x")), QString("b")});
    EXPECT_FALSE(unplaced.placed());
    EXPECT_EQ(unplaced.blockID(), std::nullopt);
    EXPECT_TRUE(placed.placed());
    EXPECT_EQ(placed.blockID(), "b");
    EXPECT_EQ(PageDrawn(PageDrawn::Text{text("t", "")}).blockID(), "t");
    EXPECT_EQ(PageDrawn(PageDrawn::Divider{"d"}).blockID(), "d");
    // The End row counts as placed although it has no block id, so placed() cannot be read as "has
    // a block id".
    EXPECT_TRUE(PageDrawn(PageDrawn::End{}).placed());
    EXPECT_EQ(PageDrawn(PageDrawn::End{}).blockID(), std::nullopt);
}

// Covers both sides of the hint rule: files and links may be present, placed or not, while a
// subtask without a title, a divider, a blank heading or a single "." is enough to remove it.
TEST(PageTextDraw, PlaceholderHint)
{
    PageChildren files;
    files.files = {file("f", "a.txt")};
    files.links = {linkRecord("l", "https://example.com")};
    PageChildren subtasks;
    subtasks.subtasks = {subtask("s", "", false)};
    struct Case {
        const char* what;
        std::vector<PageBlock> blocks;
        // Some cases bind this to a temporary PageChildren(). Brace initialisation of an aggregate
        // extends the temporary's life to that of the array, so the reference is still valid in
        // the loop.
        const PageChildren& children;
        bool hint;
    } cases[] = {
        {"empty page", {}, PageChildren(), true},
        {"blank paragraph and files", {text("t", " \n")}, files, true},
        {"placed file", {child(Kind::file, "b", "f")}, files, true},
        {"styled blank paragraph", {text("t", "", {}, Style::heading)}, files, false},
        {"unplaced subtask", {text("t", "")}, subtasks, false},
        {"visible character", {text("t", ".")}, PageChildren(), false},
        {"divider", {divider("d")}, PageChildren(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageText::showsHint(PageText::draw(c.blocks, c.children)), c.hint) << c.what;
    }
    // draw() never returns an empty list, since it adds an End row when nothing else was drawn;
    // this checks the function on its own.
    EXPECT_TRUE(PageText::showsHint({}));
}

TEST(PageTextDraw, PlainTextEntries)
{
    PageChildren children;
    // No case places "open", and none expects it in the text, so every case also checks that
    // unplaced children stay out.
    children.subtasks = {subtask("s", "Call", true), subtask("open", "Open", false)};
    children.links = {linkRecord("l", "https://example.com/x")};
    children.files = {file("f", "notes.txt")};
    struct Case {
        const char* what;
        std::vector<PageBlock> blocks;
        QString text;
    } cases[] = {
        {"empty page", {}, ""},
        {"styles, divider, placed subtask",
            {text("h", "Plan", {}, Style::heading), divider("d"), child(Kind::subtask, "b", "s"),
                text("l", "one\ntwo", {}, Style::bullet)},
            "# Plan\n---\n[x] Call\n- one\n- two"},
        {"numbering restarts in every block",
            {text("a", "x\ny", {}, Style::number), text("b", "z", {}, Style::number)}, "1. x\n2. y\n1. z"},
        {"a trailing line feed keeps its prefix", {text("q", "said\n", {}, Style::quote)}, "> said\n> "},
        {"subheading takes the whole text", {text("s", "a\nb", {}, Style::subheading)}, "## a\nb"},
        {"blank paragraphs give no entry, others stay untrimmed",
            {text("a", "  "), text("b", " x "), text("c", "", {}, Style::bullet)}, " x "},
        {"placed file and link", {child(Kind::file, "b1", "F"), child(Kind::link, "b2", "l")},
            "notes.txt\nhttps://example.com/x"},
        {"missing child adds nothing", {text("a", "x"), child(Kind::subtask, "b", "gone"), text("c", "y")}, "x\ny"},
    };
    // In "blank paragraphs give no entry", the two spaces and the empty bullet are dropped, and "
    // x " remains with its spaces and without a line feed around it.
    for (const auto& c : cases) {
        EXPECT_EQ(PageText::plainText(c.blocks, children), c.text) << c.what;
    }
}

// A gap is a position between blocks: gap 2 lies between blocks 1 and 2. The expected range is
// half-open and covers the text blocks touching the gap on either side. A run of a single text
// block gives no range, as for gap 3 in `mixed`, which lies between the divider and one text. Gaps
// outside the list act like its nearest end, so -5 and 99 both give 0 to 3.
TEST(PageTextRuns, TextRunAroundAGap)
{
    using Kinds = std::vector<Kind>;
    const Kinds mixed = {Kind::text, Kind::text, Kind::divider, Kind::text};
    const Kinds texts = {Kind::text, Kind::text, Kind::text};
    struct Case {
        Kinds kinds;
        qsizetype gap;
        std::optional<PageText::Range> run;
    } cases[] = {
        {mixed, 2, PageText::Range{0, 2}},
        {mixed, 3, std::nullopt},
        {mixed, 4, std::nullopt},
        {texts, 1, PageText::Range{0, 3}},
        {texts, 0, PageText::Range{0, 3}},
        {texts, 3, PageText::Range{0, 3}},
        {{Kind::text}, 0, std::nullopt},
        {{}, 0, std::nullopt},
        {{Kind::divider, Kind::text, Kind::text, Kind::link}, 2, PageText::Range{1, 3}},
        {texts, -5, PageText::Range{0, 3}},
        {texts, 99, PageText::Range{0, 3}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageText::textRun(c.gap, c.kinds), c.run) << c.gap;
    }
}

// The empty paragraph disappears together with its mark and leaves no extra line feed. "c" then
// starts at 3, after two letters and one line feed, so its mark 0 to 1 becomes 3 to 4.
TEST(PageTextRuns, JoinParagraphsShiftsMarksByScalars)
{
    const PageText::Paragraph joined = PageText::joinParagraphs({
        {"ab", {bold(0, 2)}},
        {"", {italic(0, 1)}},
        {"c", {underline(0, 1)}},
    });
    EXPECT_EQ(joined.text, "ab\nc");
    EXPECT_EQ(joined.marks, (std::vector<PageMark>{bold(0, 2), underline(3, 4)}));

    // The emoji and the combining accent: one and two scalars.
    const PageText::Paragraph scalars = PageText::joinParagraphs({
        {u("😀e\u0301"), {}},
        {"x", {code(0, 1), bold(5, 2)}},
    });
    EXPECT_EQ(scalars.text, u("😀e\u0301\nx"));
    // The first paragraph has three scalars and the line feed is the fourth, so marks of the
    // second shift by 4. The reversed mark 5 to 2 becomes 9 to 6, which shows that joining only
    // shifts marks and neither drops nor reorders them.
    EXPECT_EQ(scalars.marks, (std::vector<PageMark>{code(4, 5), bold(9, 6)}));
    EXPECT_EQ(PageText::joinParagraphs({}).text, "");
}
