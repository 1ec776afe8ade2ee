/*
 * Runs return, backspace and delete through tables of cases, each row giving a name, a starting
 * state, the key, the expected outcome and the ids it should draw. An expected change spells out
 * the lines and the caret and, where they matter, the selected block, the stored undo and the link
 * addresses. The ids n1, n2 and so on follow the order of drawing, so the rows fix that order too.
 * The last test covers a page with no lines.
 */
#include "core/pages/PageKeys.h"

#include "testing/pages/PageKeysTestSupport.h"

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::PageKeys;
using namespace tf::PageKeys::KeysTest;
using PageTest::bold;
using PageTest::italic;

namespace {

const Line file = object("f", Kind::file, "F1");
const Line divider = object("d", Kind::divider);
const Line linkLine = object("k", Kind::link, "L1");

} // namespace

TEST(PageKeysPress, Return)
{
    const Lines checklist{plain("a", "[ ] buy")};
    // Both lines share block a, so "more" keeps a and takes the caret. An address with nothing
    // under it gets a new empty line instead.
    const Lines address{plain("a", "example.com"), plain("a", "more")};
    // Return on the empty middle line leaves "x" in block a, gives the plain line n1 and "y" n2.
    // Without "x" the empty line opens the block and keeps a.
    const Lines bullets{styled("a", Style::bullet, "x"), styled("a", Style::bullet, ""), styled("a", Style::bullet, "y")};
    // "more" shares the block of "Title", so a return at offset 2 moves it to n1, drawn before the
    // plain line's n2.
    const Lines heading{styled("a", Style::heading, "Title"), styled("a", Style::heading, "more"), plain("b", "z")};
    // The shorthand stands inside a block: "x" keeps a, the two subtasks use up n1 to n4 and "z"
    // behind them gets n5.
    const Lines inside{plain("a", "x"), plain("a", "[x] t"), plain("a", "z")};
    // A subtask draws its ref before its block, hence block n2 with ref n1. An expected undo holds
    // the lines and caret from before the return; a box alone stores none. The empty heading draws
    // n1 without using it.
    check({
        {"typed checklist", state(checklist, 0, 7), Key::returnKey(),
            changed({subtask("n2", "n1", "buy"), subtask("n4", "n3", "")}, 1, 0, {}, undo(checklist, 0, 7)),
            {"n1", "n2", "n3", "n4"}},
        {"ticked checklist inside a block", state(inside, 1, 5), Key::returnKey(),
            changed({plain("a", "x"), subtask("n2", "n1", "t", true), subtask("n4", "n3", ""), plain("n5", "z")}, 2, 0,
                {}, undo(inside, 1, 5)),
            {"n1", "n2", "n3", "n4", "n5"}},
        {"caret past the end is clamped first", state(checklist, 4, 99), Key::returnKey(),
            changed({subtask("n2", "n1", "buy"), subtask("n4", "n3", "")}, 1, 0, {}, undo(checklist, 0, 7)),
            {"n1", "n2", "n3", "n4"}},
        {"box alone", state({plain("a", "[ ]", {bold(0, 3)})}, 0, 3), Key::returnKey(), changed({plain("a", "")}, 0, 0),
            {}},
        {"box and space alone", state({styled("a", Style::bullet, "- [x] ")}, 0, 6), Key::returnKey(),
            changed({styled("a", Style::bullet, "")}, 0, 0), {}},
        {"address alone", state({plain("a", "https://example.com")}, 0, 19), Key::returnKey(),
            changed({object("n2", Kind::link, "n1"), plain("n3", "")}, 1, 0, {},
                undo({plain("a", "https://example.com")}, 0, 19), {{"n1", "https://example.com"}}),
            {"n1", "n2", "n3"}},
        {"address with the block going on", state(address, 0, 11), Key::returnKey(),
            changed({object("n2", Kind::link, "n1"), plain("a", "more")}, 1, 0, {}, undo(address, 0, 11),
                {{"n1", "https://example.com"}}),
            {"n1", "n2"}},
        {"address in a bullet", state({styled("a", Style::bullet, "me@example.org")}, 0, 14), Key::returnKey(),
            changed({object("n2", Kind::link, "n1"), plain("n3", "")}, 1, 0, {},
                undo({styled("a", Style::bullet, "me@example.org")}, 0, 14), {{"n1", "mailto:me@example.org"}}),
            {"n1", "n2", "n3"}},
        {"middle of a plain line", state({plain("a", "[ ] buy")}, 0, 3), Key::returnKey(), Outcome::plain(), {}},
        {"end of a plain line", state({plain("a", "words")}, 0, 5), Key::returnKey(), Outcome::plain(), {}},
        {"bullet with text", state(bullets, 0, 1), Key::returnKey(), Outcome::plain(), {}},
        {"inside a bullet", state({styled("a", Style::bullet, "xy")}, 0, 1), Key::returnKey(), Outcome::plain(), {}},
        {"address inside a quote", state({styled("a", Style::quote, "example.com")}, 0, 3), Key::returnKey(),
            Outcome::plain(), {}},
        {"empty bullet inside a list", state(bullets, 1, 0), Key::returnKey(),
            changed({styled("a", Style::bullet, "x"), plain("n1", ""), styled("n2", Style::bullet, "y")}, 1, 0),
            {"n1", "n2"}},
        {"empty bullet opening a list", state({bullets[1], bullets[2]}, 0, 0), Key::returnKey(),
            changed({plain("a", ""), styled("n1", Style::bullet, "y")}, 0, 0), {"n1"}},
        {"start of a heading", state(heading, 0, 0), Key::returnKey(),
            changed({plain("n1", ""), heading[0], heading[1], heading[2]}, 1, 0), {"n1"}},
        {"inside a heading", state(heading, 0, 2), Key::returnKey(),
            changed({styled("a", Style::heading, "Ti"), plain("n2", "tle"), styled("n1", Style::heading, "more"),
                        plain("b", "z")},
                1, 0),
            {"n1", "n2"}},
        {"empty heading", state({styled("a", Style::subheading, "")}, 0, 0), Key::returnKey(),
            changed({styled("a", Style::subheading, ""), plain("n2", "")}, 1, 0), {"n1", "n2"}},
    });
}

TEST(PageKeysPress, ReturnOnSubtasksAndObjects)
{
    // Turned back into plain text, the blank subtask keeps its two spaces and joins block a, and
    // both lines of b follow, so no id is drawn.
    const Lines between{plain("a", "x"), subtask("c", "r", "  "), plain("b", "y"), plain("b", "w")};
    // On an object, offset 0 puts the new line above and offset 1 below. Above, it joins the block
    // of plain text over it, but not that of a heading.
    check({
        {"empty subtask joins its neighbours", state(between, 1, 2), Key::returnKey(),
            changed({plain("a", "x"), plain("a", "  "), plain("a", "y"), plain("a", "w")}, 1, 0), {}},
        {"lone empty subtask", state({subtask("c", "r", "")}, 0, 0), Key::returnKey(), changed({plain("n1", "")}, 0, 0),
            {"n1"}},
        {"start of a subtask", state({subtask("c", "r", "task", true)}, 0, 0), Key::returnKey(),
            changed({subtask("n2", "n1", ""), subtask("c", "r", "task", true)}, 1, 0), {"n1", "n2"}},
        {"inside a subtask", state({subtask("c", "r", "buy  milk", true)}, 0, 3), Key::returnKey(),
            changed({subtask("c", "r", "buy", true), subtask("n2", "n1", "milk")}, 1, 0), {"n1", "n2"}},
        {"only spaces after the caret", state({subtask("c", "r", "buy  ")}, 0, 3), Key::returnKey(),
            changed({subtask("c", "r", "buy  "), subtask("n2", "n1", "")}, 1, 0), {"n1", "n2"}},
        {"before a divider under plain text", state({plain("a", "x"), divider}, 1, 0), Key::returnKey(),
            changed({plain("a", "x"), plain("a", ""), divider}, 1, 0), {}},
        {"before a divider under a heading", state({styled("a", Style::heading, "x"), divider}, 1, 0),
            Key::returnKey(), changed({styled("a", Style::heading, "x"), plain("n1", ""), divider}, 1, 0), {"n1"}},
        {"after a divider", state({divider, plain("a", "x")}, 0, 1), Key::returnKey(),
            changed({divider, plain("n1", ""), plain("a", "x")}, 1, 0), {"n1"}},
        {"with an object selected",
            [] {
                // The caret is at the end of "x", where return alone would be plain; the selected
                // file decides instead.
                State s = state({plain("a", "x"), file}, 0, 1);
                s.selected = "f";
                return s;
            }(),
            Key::returnKey(), changed({plain("a", "x"), plain("a", ""), file}, 1, 0), {}},
    });
}

TEST(PageKeysPress, Backspace)
{
    // The file parts two text blocks. One backspace selects it; the next removes it and moves "y"
    // into block a.
    const Lines around{plain("a", "x"), file, plain("b", "y")};
    State selectedFile = state(around, 1, 0);
    selectedFile.selected = "f";
    // Holds a shortcut and a selection at once: the shortcut is undone first and the selection
    // goes with it. Its stored offset 9 lies past "-", so 1 is expected.
    State withShortcut = state({plain("a", "- ")}, 0, 0);
    withShortcut.shortcut = undo({plain("a", "-"), plain("b", "")}, 0, 9);
    withShortcut.selected = "f";
    State selectedAbove = state({file, plain("a", "x")}, 1, 1);
    selectedAbove.selected = "f";
    // Marks differ by kind of line: joined to a subtask, "more" loses its bold, while the italic
    // of "y" moves from 0-1 to 1-2 between text lines. At the page's start an unchanged state
    // still counts as a change.
    check({
        {"on a file selects it", state(around, 1, 0), Key::backspace(), changed(around, 1, 0, "f"), {}},
        {"again removes it and joins the blocks", selectedFile, Key::backspace(),
            changed({plain("a", "x"), plain("a", "y")}, 1, 0), {}},
        {"removing the line above the caret", selectedAbove, Key::backspace(), changed({plain("a", "x")}, 0, 1), {}},
        {"removing the only line", [] {
             // Without the file no line would be left, so an empty plain line with a new id takes
             // its place.
             State s = state({file}, 0, 0);
             s.selected = "f";
             return s;
         }(),
            Key::backspace(), changed({plain("n1", "")}, 0, 0), {"n1"}},
        {"takes the shortcut first", withShortcut, Key::backspace(), changed({plain("a", "-"), plain("b", "")}, 0, 1),
            {}},
        {"start of the first line", state({plain("a", "x")}, 0, 0), Key::backspace(), changed({plain("a", "x")}, 0, 0),
            {}},
        {"inside a line", state({plain("a", "x"), plain("b", "y")}, 1, 1), Key::backspace(), Outcome::plain(), {}},
        {"under a subtask", state({subtask("c", "r", "task"), plain("a", "more", {bold(0, 4)})}, 1, 0),
            Key::backspace(), changed({subtask("c", "r", "taskmore")}, 0, 4), {}},
        {"under a divider", state({divider, plain("a", "x")}, 1, 0), Key::backspace(),
            changed({divider, plain("a", "x")}, 1, 0, "d"), {}},
        {"joins two blocks with their marks", state({plain("a", "x", {bold(0, 1)}), plain("b", "y", {italic(0, 1)})}, 1, 0),
            Key::backspace(), changed({plain("a", "xy", {bold(0, 1), italic(1, 2)})}, 0, 1), {}},
        {"start of a quote", state({styled("a", Style::quote, "q")}, 0, 0), Key::backspace(),
            changed({plain("a", "q")}, 0, 0), {"n1"}},
        {"start of a list line inside its block",
            state({styled("a", Style::number, "1"), styled("a", Style::number, "2"), styled("a", Style::number, "3")},
                1, 0),
            Key::backspace(),
            changed({styled("a", Style::number, "1"), plain("n1", "2"), styled("n2", Style::number, "3")}, 1, 0),
            {"n1", "n2"}},
        {"start of a subtask", state({plain("a", "x"), subtask("c", "r", "t", true)}, 1, 0), Key::backspace(),
            changed({plain("a", "x"), plain("a", "t")}, 1, 0), {}},
    });
}

TEST(PageKeysPress, Delete)
{
    // The caret is on "x" but the link below is selected, so the link goes and "y" joins block a.
    State selected = state({plain("a", "x"), linkLine, plain("b", "y")}, 0, 1);
    selected.selected = "k";
    selected.shortcut = undo({plain("a", "")}, 0, 0);
    // Backspace would restore this undo; delete only drops it and stays plain.
    State shortcut = state({plain("a", "ab")}, 0, 0);
    shortcut.shortcut = undo({plain("a", "")}, 0, 0);
    // At the end of a line an object below is only selected, while a text or subtask line is
    // pulled up: the bold of "y" moves from 0-1 to 1-2.
    check({
        {"end of the last line", state({plain("a", "x")}, 0, 1), Key::deleteKey(), changed({plain("a", "x")}, 0, 1), {}},
        {"above a linkLine", state({plain("a", "x"), linkLine}, 0, 1), Key::deleteKey(),
            changed({plain("a", "x"), linkLine}, 0, 1, "k"), {}},
        {"with a selection drops the shortcut", selected, Key::deleteKey(),
            changed({plain("a", "x"), plain("a", "y")}, 0, 1), {}},
        {"on an object", state({linkLine}, 0, 0), Key::deleteKey(), changed({linkLine}, 0, 0, "k"), {}},
        {"inside a line drops the shortcut", shortcut, Key::deleteKey(), Outcome::plain(), {}},
        {"joins the next line and the blocks behind it",
            state({plain("a", "x"), subtask("c", "r", "t"), plain("b", "y")}, 0, 1), Key::deleteKey(),
            changed({plain("a", "xt"), plain("a", "y")}, 0, 1), {}},
        {"joins two text lines", state({plain("a", "x"), styled("b", Style::quote, "y", {bold(0, 1)})}, 0, 1),
            Key::deleteKey(), changed({plain("a", "xy", {bold(1, 2)})}, 0, 1), {}},
    });
}

TEST(PageKeysPress, WithoutLinesEveryKeyIsPlain)
{
    // One key of each type; none may read the caret's line, which does not exist, nor draw an id.
    for (const Key& key : {Key::typed(" "), Key::pasted("example.com"), Key::returnKey(), Key::backspace(),
             Key::deleteKey()}) {
        CountingIDs ids;
        EXPECT_TRUE(press(key, State(), ids.source()).isPlain());
        EXPECT_TRUE(ids.drawn.isEmpty());
    }
}
