/*
 * Checks the conversion between page blocks and editor lines in both directions, along with the
 * helpers that compare line lists and translate carets. Small hand-built pages pin down single
 * rules such as clipped marks, repeated ids and blocks that no line shows. The last test generates
 * random pages and expects lines followed by blocks to return exactly the same page. The random
 * generator leaves out mark positions that lines cannot represent, since those would not survive
 * the trip.
 */
#include "core/pages/PageKeys.h"

#include "core/model/values/Text.h"
#include "core/model/values/UUIDv7.h"
#include "testing/pages/PageKeysTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace tf;
using namespace tf::PageKeys;
using namespace tf::PageKeys::KeysTest;
using PageTest::bold;
using PageTest::italic;
using PageTest::u;

namespace {

SubtaskRecord subtaskRecord(const QString& id, const QString& title, bool done, const QString& position = "a0")
{
    return SubtaskRecord(id, 1, "task", "list", title, done, position, std::nullopt);
}

LinkRecord linkRecord(const QString& id)
{
    LinkRecord l;
    l.id = id;
    l.url = "https://example.com/" + id;
    return l;
}

FileRecord fileRecord(const QString& id)
{
    FileRecord f;
    f.id = id;
    f.name = id + ".txt";
    return f;
}

bool isFreshID(const QString& id)
{
    // A generated id carries the time passed in, so a match with the fixed test time tells it from
    // the short literal ids used here.
    return UUIDv7::dateOf(id) == fixedNow;
}

} // namespace

TEST(PageKeysLines, TextBlocksCutAtLineBreaksAndComeBackWhole)
{
    // The bold run 0-3 covers the line break. Each line gets bold 0-1, and joining has to extend
    // the second mark back over the break to restore 0-3.
    const PageBlock block = PageTest::text("b1", "a\nb", {bold(0, 3)}, Style::quote);
    const Lines lines = PageKeys::lines({block}, {}, {});
    EXPECT_EQ(lines, (Lines{styled("b1", Style::quote, "a", {bold(0, 1)}), styled("b1", Style::quote, "b", {bold(0, 1)})}));
    EXPECT_EQ(blocks(lines, {}, {}, now), std::vector<PageBlock>{block});

    const Lines absent = PageKeys::lines({PageBlock("b2", Kind::text)}, {}, {});
    EXPECT_EQ(absent, Lines{plain("b2", "")});
}

TEST(PageKeysLines, ChildLinesShowPlacedChildrenOnly)
{
    // The second link has no block and the note block has no record, so neither gives a line. The
    // subtask block refers to "s1" while the record says "S1"; they still match, and the line
    // takes the record's spelling.
    PageChildren children;
    children.subtasks = {subtaskRecord("S1", "own title", true)};
    children.links = {linkRecord("l1"), linkRecord("l2")};
    const std::vector<PageBlock> page{PageTest::child(Kind::subtask, "c1", "s1"), PageTest::child(Kind::link, "c2", "l1"),
        PageTest::child(Kind::note, "c3", "n1"), PageTest::divider("d1")};

    const Lines own = PageKeys::lines(page, children, {});
    EXPECT_EQ(own, (Lines{subtask("c1", "S1", "own title", true), object("c2", Kind::link, "l1"),
                       object("d1", Kind::divider)}));

    // Only the title is replaced by the typed one; the done state still comes from the record.
    const Lines titled = PageKeys::lines(page, children, {{"s1", "typed title"}});
    EXPECT_EQ(titled.front(), subtask("c1", "S1", "typed title", true));
}

TEST(PageKeysLines, RepeatedIDsGetFreshBlocks)
{
    // The divider separates the two lines of block "a", so they cannot be joined and the second
    // one needs another id.
    const Lines twice{plain("a", "one"), object("d", Kind::divider), plain("a", "two")};
    const std::vector<PageBlock> out = blocks(twice, {}, {}, now);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], PageTest::text("a", "one"));
    EXPECT_TRUE(isFreshID(out[2].id)) << out[2].id.toStdString();
    EXPECT_EQ(out[2].text, "two");

    // A repeated run of two lines: each of its lines becomes a block of its own.
    const Lines run{plain("a", "1"), plain("a", "2"), object("d", Kind::divider), plain("a", "3"), plain("a", "4")};
    const std::vector<PageBlock> split = blocks(run, {}, {}, now);
    ASSERT_EQ(split.size(), 4u);
    EXPECT_EQ(split[0], PageTest::text("a", "1\n2"));
    EXPECT_TRUE(isFreshID(split[2].id));
    EXPECT_TRUE(isFreshID(split[3].id));
    // The clock is fixed, so the two ids must differ in more than their time.
    EXPECT_NE(split[2].id, split[3].id);
    EXPECT_EQ(split[3].text, "4");
}

TEST(PageKeysLines, KeepingPutsBackWhatNoLineShows)
{
    // The note has no line and is not listed as drawn, so it returns after "t1". "gone" is listed
    // as drawn in the first check and so counts as deleted; with nothing listed as drawn it comes
    // back too.
    const std::vector<PageBlock> keeping{PageTest::text("t1", "one"), PageTest::child(Kind::note, "n", "note1"),
        PageTest::text("t2", "two"), PageTest::divider("gone")};
    const Lines lines{plain("t1", "one"), plain("t2", "two")};

    EXPECT_EQ(PageTest::ids(blocks(lines, keeping, {"t1", "t2", "gone"}, now)),
        (std::vector<QString>{"t1", "n", "t2"}));
    EXPECT_EQ(PageTest::ids(blocks(lines, keeping, {}, now)), (std::vector<QString>{"t1", "n", "t2", "gone"}));
    // Without a surviving predecessor a kept block goes to the front.
    EXPECT_EQ(PageTest::ids(blocks({plain("t2", "two")}, {keeping[1], keeping[2]}, {"t2"}, now)),
        (std::vector<QString>{"n", "t2"}));
}

TEST(PageKeysLines, RemovedRowsAndNewSubtasksIgnoreCase)
{
    // "AbC" and "abc" are the same subtask, so it is neither removed nor new. Both link lines
    // share one reference and give a single removed row, and the divider has no reference to
    // report.
    const Lines before{subtask("c1", "AbC", "one"), object("c2", Kind::file, "F1"), object("d", Kind::divider),
        object("c3", Kind::link, "l1"), object("c4", Kind::link, "l1")};
    const Lines after{subtask("c1", "abc", "one"), subtask("c9", "NEW", "new"), plain("t", "")};

    EXPECT_EQ(removedRows(before, after), (std::vector<RemovedRow>{{Kind::file, "F1"}, {Kind::link, "l1"}}));
    EXPECT_EQ(newSubtasks(before, after), (std::vector<Line>{subtask("c9", "NEW", "new")}));
}

TEST(PageKeysLines, CaretsAndOffsetsCountUTF16Units)
{
    // The last line is an emoji of two UTF-16 units, a letter and a combining accent, which makes
    // four units but three scalars.
    const Lines lines{plain("b", "ab"), plain("b", "cd"), plain("e", u("😀e\u0301"))};
    EXPECT_EQ(lines[2].length(), 4);
    EXPECT_EQ(Text::scalarCount(lines[2].text), 3);

    struct Case {
        QString block;
        qsizetype offset;
        std::optional<Caret> caret;
    };
    // Offset 2 stays at the end of the first line and 3 is the start of the second. Offsets beyond
    // the block or below zero are clamped, and an unknown block gives no caret.
    const Case cases[] = {
        {"b", 2, Caret{0, 2}},
        {"b", 3, Caret{1, 0}},
        {"b", 9, Caret{1, 2}},
        {"b", -4, Caret{0, 0}},
        {"e", 2, Caret{2, 2}},
        {"e", 9, Caret{2, 4}},
        {"x", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(caret(c.block, c.offset, lines), c.caret) << c.block.toStdString() << " " << c.offset;
    }

    // One unit into the second line, plus two units and a line break before it, makes 4.
    EXPECT_EQ(offset({1, 1}, lines), (BlockOffset{"b", 4}));
    EXPECT_EQ(offset({2, 3}, lines), (BlockOffset{"e", 3}));
    EXPECT_EQ(offset({3, 0}, lines), std::nullopt);
    EXPECT_EQ(offset({-1, 0}, lines), std::nullopt);

    const Lines three{plain("a", "x"), plain("b", "yy"), plain("c", u("😀"))};
    // The line is clamped first and the offset then against that line, so {7, -3} becomes {2, 0}.
    EXPECT_EQ(clamped({7, -3}, three), (Caret{2, 0}));
    EXPECT_EQ(clamped({2, 9}, three), (Caret{2, 2}));
    EXPECT_EQ(clamped({-2, 1}, three), (Caret{0, 1}));
    EXPECT_EQ(clamped({5, 5}, {}), (Caret{0, 0}));
}

TEST(PageKeysLines, ConstructorsMakeTheCanonicalShape)
{
    // Passes a link values that belong to text lines and subtasks, to see that the constructor
    // drops them.
    const Line child("c", Kind::link, Style::bullet, QString("l"), "x", {bold(0, 1)}, true);
    EXPECT_EQ(child.style, std::nullopt);
    EXPECT_TRUE(child.marks.empty());
    EXPECT_FALSE(child.done);
    EXPECT_TRUE(child.isObject());

    // Bold 2-3 and 0-2 touch and merge into 0-3 although they come in reverse order, and the
    // zero-length italic mark disappears.
    const Line text("t", Kind::text, Style::bullet, std::nullopt, "abc", {bold(2, 3), bold(0, 2), italic(1, 1)}, true);
    EXPECT_EQ(text.marks, std::vector<PageMark>{bold(0, 3)});
    EXPECT_FALSE(text.done);
    EXPECT_TRUE(text.isWriting());
    EXPECT_FALSE(subtask("s", "r", "t").isObject());
}

namespace {

// A random page with unique ids, styled and marked text blocks, dividers,
// notes and placed children, and the children it places.
struct RandomPage {
    std::vector<PageBlock> blocks;
    PageChildren children;
};

// Joins zero to three pieces, so the result may be empty. No piece holds a line break, which
// leaves the number of lines to the caller.
QString randomLineText(std::mt19937& rng)
{
    static const QString pieces[] = {"a", "word", u("😀"), u("e\u0301"), " ", u("日本"), "*"};
    QString out;
    const int n = int(rng() % 4);
    for (int i = 0; i < n; ++i) {
        out += pieces[rng() % std::size(pieces)];
    }
    return out;
}

// Marks whose ends never sit on or just after a line break and that span
// no empty line: lines hold a mark's ends only inside a line or across one
// break, and an empty line holds no mark.
std::vector<PageMark> randomMarks(const QString& text, std::mt19937& rng)
{
    // Positions are scalar indexes because marks count scalars, not UTF-16 units.
    const std::u32string scalars = Text::scalars(text);
    const auto n = std::int64_t(scalars.size());
    // In "a\nb" position 1 is the break and 2 is just after it, so 0 and 3 are the free positions.
    const auto free = [&](std::int64_t at) {
        return (at == n || scalars[at] != U'\n') && (at == 0 || scalars[at - 1] != U'\n');
    };
    std::vector<PageMark> marks;
    // An empty text is skipped, because the modulo below would divide by zero.
    for (int i = 0; n > 0 && i < 3; ++i) {
        const std::int64_t start = std::int64_t(rng() % n);
        // The end lies between start + 1 and n, so a mark is not empty and does not run past the
        // text.
        const std::int64_t end = start + 1 + std::int64_t(rng() % (n - start));
        const std::u32string covered = scalars.substr(size_t(start), size_t(end - start));
        if (free(start) && free(end) && covered.find(U"\n\n") == std::u32string::npos) {
            marks.emplace_back(PageMark::allNames()[rng() % 4], start, end);
        }
    }
    return marks;
}

RandomPage randomPage(std::mt19937& rng, int index)
{
    RandomPage page;
    const int count = int(rng() % 8);
    for (int i = 0; i < count; ++i) {
        const QString id = QStringLiteral("p%1b%2").arg(index).arg(i);
        const QString ref = QStringLiteral("r%1").arg(i);
        // Values 4 and 5 both reach the default case, so about a third of the blocks are text.
        switch (rng() % 6) {
        case 0:
            page.blocks.push_back(PageBlock::divider(id));
            break;
        case 1:
            page.children.subtasks.push_back(subtaskRecord(ref, randomLineText(rng), rng() % 2, ref));
            page.blocks.push_back(PageBlock::child(Kind::subtask, ref, id));
            break;
        case 2:
            page.children.files.push_back(fileRecord(ref));
            page.blocks.push_back(PageBlock::child(Kind::file, ref, id));
            break;
        case 3:
            // A note block gets no note record and so no line. It has to return through the kept
            // blocks, which exercises that path as well. The link record added next is then left
            // unplaced.
            page.blocks.push_back(PageBlock::child(rng() % 2 ? Kind::link : Kind::note, ref, id));
            page.children.links.push_back(linkRecord(ref));
            break;
        default: {
            QString text = randomLineText(rng);
            // Adds up to two more lines, which may be empty, so consecutive line breaks occur too.
            for (int lines = int(rng() % 3); lines > 0; --lines) {
                text += "\n" + randomLineText(rng);
            }
            const std::optional<Style> style
                = rng() % 2 ? std::optional<Style>(PageBlock::allStyles()[rng() % 5]) : std::nullopt;
            page.blocks.push_back(PageBlock::textBlock(text, style, randomMarks(text, rng), id));
        }
        }
    }
    return page;
}

} // namespace

TEST(PageKeysLines, BlocksOfTheLinesGiveBackThePage)
{
    // The fixed seed produces the same pages on each run, so a reported page number can be
    // reproduced.
    std::mt19937 rng(36);
    for (int i = 0; i < 1000; ++i) {
        const RandomPage page = randomPage(rng, i);
        const Lines lines = PageKeys::lines(page.blocks, page.children, {});
        // Listing the shown ids keeps the test strict: a block lost while joining lines counts as
        // deleted and fails the comparison, instead of being put back from the original page.
        QSet<QString> drawn;
        for (const Line& line : lines) {
            drawn.insert(line.block);
        }
        ASSERT_EQ(blocks(lines, page.blocks, drawn, now), page.blocks) << "page " << i;
    }
}
