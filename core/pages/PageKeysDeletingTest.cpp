/*
 * Runs deleting over caret ranges on a shared seven-line page and compares the whole outcome, then
 * checks remainder, which gives what is left of a single line from an offset on. Expected pages
 * are built from the entries of the shared page, so a line the range should not touch is compared
 * in full. Ranges that are empty, reversed, out of bounds or within one text line must come back
 * as plain outcomes, with no changed state.
 */
#include "core/pages/PageKeys.h"

#include "core/model/values/UUIDv7.h"
#include "testing/pages/PageKeysTestSupport.h"

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::PageKeys;
using namespace tf::PageKeys::KeysTest;
using PageTest::bold;

namespace {

const Line divider = object("d", Kind::divider);
const Line file = object("f", Kind::file, "F1");
const Line linkLine = object("k", Kind::link, "L1");

// One line of each kind between text lines.
const Lines page{plain("a", "hello", {bold(0, 5)}), divider, plain("b", "world"), subtask("c", "r", "title"), file,
    linkLine, plain("e", "end")};

} // namespace

TEST(PageKeysDeleting, RangesStartingAndEndingOnEachKind)
{
    // Carets are {line index, offset in that line}. For a file or divider, offset 0 stands before
    // the object and offset 1 after it.
    struct Case {
        const char* name;
        Caret from;
        Caret to;
        Outcome outcome;
    };
    const Case cases[] = {
        {"text to text across a divider", {0, 2}, {2, 3},
            changed({plain("a", "held", {bold(0, 2)}), page[3], file, linkLine, page[6]}, 0, 2)},
        {"subtask start to text", {3, 0}, {6, 1}, changed({page[0], divider, page[2], plain("e", "nd")}, 3, 0)},
        {"end of a file to text", {4, 1}, {6, 2}, changed({page[0], divider, page[2], page[3], file, plain("e", "d")}, 5, 0)},
        {"start of a file to text", {4, 0}, {6, 0}, changed({page[0], divider, page[2], page[3], page[6]}, 4, 0)},
        {"text to the start of a link", {2, 2}, {5, 0}, changed({page[0], divider, plain("b", "wo"), linkLine, page[6]}, 2, 2)},
        {"text into a subtask", {2, 1}, {3, 2}, changed({page[0], divider, plain("b", "w"), subtask("c", "r", "tle"), file,
                                                                linkLine, page[6]},
                                                      2, 1)},
        {"text to the end of a subtask", {2, 1}, {3, 5},
            changed({page[0], divider, plain("b", "w"), file, linkLine, page[6]}, 2, 1)},
        {"text past the end of a subtask", {2, 1}, {3, 9},
            changed({page[0], divider, plain("b", "w"), file, linkLine, page[6]}, 2, 1)},
        {"subtask title takes the tail", {3, 2}, {6, 1}, changed({page[0], divider, page[2], subtask("c", "r", "tind")}, 3, 2)},
        {"inside one subtask", {3, 1}, {3, 3}, changed({page[0], divider, page[2], subtask("c", "r", "tle"), file,
                                                            linkLine, page[6]},
                                                   3, 1)},
        {"one divider joins the blocks", {1, 0}, {1, 1},
            changed({page[0], plain("a", "world"), page[3], file, linkLine, page[6]}, 1, 0)},
        {"a divider to the start of a file", {1, 0}, {4, 0},
            changed({page[0], file, linkLine, page[6]}, 1, 0)},
        {"only text lines", {0, 1}, {0, 3}, Outcome::plain()},
        {"an empty range in a subtask", {3, 2}, {3, 2}, Outcome::plain()},
        {"a backwards range in a subtask", {3, 3}, {3, 1}, Outcome::plain()},
        {"nothing of an object", {4, 0}, {4, 0}, Outcome::plain()},
        {"the end before the start", {3, 0}, {2, 0}, Outcome::plain()},
        {"past the last line", {3, 0}, {7, 0}, Outcome::plain()},
        {"before the first line", {-1, 0}, {3, 0}, Outcome::plain()},
    };
    // The caret at {6, 3} matches none of the expected carets, so an outcome that merely kept the
    // old caret would fail.
    State s = state(page, 6, 3);
    s.selected = "f";
    s.shortcut = Undo{{plain("a", "")}, {0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(deleting(c.from, c.to, s, now), c.outcome) << c.name;
    }
    EXPECT_TRUE(deleting({0, 0}, {0, 1}, State(), now).isPlain());
}

TEST(PageKeysDeleting, RemovingEveryLineLeavesOneFreshLine)
{
    // The range runs from before the subtask to after the file, so neither line survives and a new
    // text line has to take their place.
    const Outcome all = deleting({0, 0}, {1, 1}, state({subtask("c", "r", "t"), file}, 1, 0), now);
    ASSERT_FALSE(all.isPlain());
    const Lines& lines = all.changed->state.lines;
    ASSERT_EQ(lines.size(), 1u);
    // The id is generated, so the expected line borrows it; this checks the empty text and the
    // missing style. The date inside the id is checked next.
    EXPECT_EQ(lines[0], plain(lines[0].block, ""));
    EXPECT_EQ(UUIDv7::dateOf(lines[0].block), fixedNow);
    EXPECT_EQ(all.changed->state.caret, (Caret{0, 0}));

    // Starting in text, the empty start of the first line stays.
    EXPECT_EQ(deleting({0, 0}, {6, 3}, state(page, 0, 0), now), changed({plain("a", "")}, 0, 0));
}

TEST(PageKeysDeleting, Remainder)
{
    struct Case {
        Line line;
        qsizetype offset;
        std::optional<Line> rest;
    };
    // No value means nothing of the line is left. An empty subtask at offset 0 still remains, and
    // a text line cut past its end leaves an empty line instead of no value. Offset 1 in the last
    // case falls inside the surrogate pair and moves back to 0, so the text stays whole.
    const Case cases[] = {
        {file, 0, file},
        {file, 1, std::nullopt},
        {subtask("c", "r", "title", true), 0, subtask("c", "r", "title", true)},
        {subtask("c", "r", "title", true), 2, subtask("c", "r", "tle", true)},
        {subtask("c", "r", "title"), 5, std::nullopt},
        {subtask("c", "r", ""), 0, subtask("c", "r", "")},
        {plain("a", "hello", {bold(0, 5)}), 2, plain("a", "llo", {bold(0, 3)})},
        {plain("a", "hello"), 9, plain("a", "")},
        {plain("a", PageTest::u("😀x")), 1, plain("a", PageTest::u("😀x"))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(remainder(c.line, c.offset), c.rest) << describe(c.line) << " " << c.offset;
    }
}
