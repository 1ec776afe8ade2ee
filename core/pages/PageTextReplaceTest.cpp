/*
 * Checks PageText::replacing from both sides: texts it must refuse by throwing PageReplaceError,
 * and the exact edits it returns when the old text matches once. The first two tests are tables
 * whose rows carry a label that is printed when they fail. The last test uses very long texts and
 * reads only the error's count, which takes in overlapping matches.
 */
#include "core/pages/PageText.h"

#include "core/pages/PageReplaceError.h"
#include "testing/pages/PageTestSupport.h"

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::PageTest;

TEST(PageTextReplace, RefusalsWithTheirReasonsAndSentences)
{
    // The neighbouring text blocks are searched as if joined by line feeds, here "Milk\nbuy milk
    // and milk\n\nend". The empty block "e" yields the double line feed that one row looks for,
    // and "milk" counts twice because the heading's capital M doesn't match.
    const Blocks page = {text("h", "Milk", {}, Style::heading), text("p", "buy milk and milk"), text("e", ""),
        text("q", "end"), divider("d")};
    // An empty old text is refused before the blocks matter, so its row passes none.
    struct Case {
        const char* what;
        QString old;
        Blocks blocks;
        const char* reason;
        // Compared in full as UTF-8 bytes, so a change of wording in the error has to be repeated
        // here.
        const char* sentence;
    } cases[] = {
        {"empty, even without blocks", "", {}, "empty", "Nothing to replace: the text to find is empty."},
        {"no text blocks", "x", {divider("d"), child(Kind::link, "l", "L")}, "not_found",
            "\"x\" isn't on the page (it matched 0 times). Give the words exactly as written, without Markdown before "
            "a line (# , - , > )."},
        {"twice", "milk", page, "several",
            "\"milk\" is on the page 2 times; give more of the words around it so it matches once."},
        {"overlapping", "aa", {text("t", "aaa")}, "several",
            "\"aa\" is on the page 2 times; give more of the words around it so it matches once."},
        {"across the joining line feed", "Milk\nbuy", page, "spans_blocks",
            "\"Milk\nbuy\" runs from one block of the page into the next (a heading and the line after it, say). "
            "Replace in each block on its own."},
        {"across an empty block", "milk\n\nend", page, "spans_blocks",
            "\"milk\n\nend\" runs from one block of the page into the next (a heading and the line after it, say). "
            "Replace in each block on its own."},
        {"no normalisation", u("cafe\u0301"), {text("t", u("caf\u00e9"))}, "not_found",
            "\"cafe\u0301\" isn't on the page (it matched 0 times). Give the words exactly as written, without "
            "Markdown before a line (# , - , > )."},
        {"case matters", "MILK AND", page, "not_found",
            "\"MILK AND\" isn't on the page (it matched 0 times). Give the words exactly as written, without Markdown "
            "before a line (# , - , > )."},
    };
    for (const auto& c : cases) {
        try {
            // The result is dropped because the call has to throw; getting past it is the failure.
            PageText::replacing(c.old, "new", c.blocks);
            // Records the failure without leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << c.what;
        } catch (const PageReplaceError& e) {
            EXPECT_EQ(e.reason(), QString::fromUtf8(c.reason)) << c.what;
            EXPECT_EQ(e.message().toUtf8(), QByteArray(c.sentence)) << c.what;
            // The error hands back the text as it was asked for, with no trimming or normalising.
            EXPECT_EQ(e.old(), c.old) << c.what;
        }
    }
}

// A mark is set again only when it covers the whole match. For "b" at 1 to 2 in "abc", italic 0 to
// 3 and bold 1 to 2 qualify and underline 0 to 1 doesn't.
TEST(PageTextReplace, EditsForTheOneMatch)
{
    struct Case {
        const char* what;
        QString old;
        QString replacement;
        Blocks blocks;
        // The text edit comes first, since mark ranges count in the new text: bold 4 to 8 over
        // "milk" becomes 4 to 12 over "oat milk". Offsets are Unicode scalars, so the emoji counts
        // as one and the combining accent as one of its own.
        Edits edits;
    } cases[] = {
        {"inside a block with a line feed", "b\nc", "X", {text("a", "zz"), text("t", "a b\nc d")},
            {PageEdit::setText("t", "a X d")}},
        {"bold words", "milk", "oat milk", {text("t", "buy milk now", {bold(4, 8)})},
            {PageEdit::setText("t", "buy oat milk now"), PageEdit::mark("t", Name::bold, 4, 12, true)}},
        {"bold and italic in raw order", "b", "xy", {text("t", "abc", {italic(0, 3), bold(1, 2), underline(0, 1)})},
            {PageEdit::setText("t", "axyc"), PageEdit::mark("t", Name::bold, 1, 3, true),
                PageEdit::mark("t", Name::italic, 1, 3, true)}},
        {"a mark starting inside gets none", "bc", "X", {text("t", "abcd", {bold(2, 4)})}, {PageEdit::setText("t", "aXd")}},
        {"an empty replacement deletes", "milk", "", {text("t", "buy milk", {bold(4, 8)})}, {PageEdit::setText("t", "buy ")}},
        {"ends at the block's end", "end", "fin", {text("a", "x"), text("t", "the end"), text("z", "y")},
            {PageEdit::setText("t", "the fin")}},
        {"other kinds are never searched", "x", "y", {divider("d"), [] {
             PageBlock b = PageBlock::child(Kind::note, "x", "n");
             // Gives a note block text that would match. If it were searched, "x" would be found
             // twice and the call would throw.
             b.text = "x";
             return b;
         }(), text("t", "x")},
            {PageEdit::setText("t", "y")}},
        {"scalar offsets", "b", "c", {text("t", u("😀e\u0301b"), {bold(3, 4)})},
            {PageEdit::setText("t", u("😀e\u0301c")), PageEdit::mark("t", Name::bold, 3, 4, true)}},
        {"an absent text counts as empty", "a", "b", {[] {
             PageBlock b = text("e", "");
             // Absent differs from empty here; the block must still take part in the search
             // without upsetting the match in the block after it.
             b.text.reset();
             return b;
         }(), text("t", "a")},
            {PageEdit::setText("t", "b")}},
    };
    for (const auto& c : cases) {
        // Compares the whole list, so an extra edit or another order fails too.
        EXPECT_EQ(PageText::replacing(c.old, c.replacement, c.blocks), c.edits) << c.what;
    }
}

TEST(PageTextReplace, ALongTextOnALargePageCountsInOnePass)
{
    // Trying every position would cost the page's length times the text's.
    const QString page = QString(400000, QLatin1Char('a'));
    // The last letter is nowhere on the page, so a plain search would compare 200000 letters at
    // each start before it failed.
    const QString old = QString(200000, QLatin1Char('a')) + QLatin1Char('b');
    try {
        PageText::replacing(old, "x", {text("t", page)});
        ADD_FAILURE();
    } catch (const PageReplaceError& e) {
        EXPECT_EQ(e.count(), 0);
    }
    try {
        PageText::replacing(QString(200000, QLatin1Char('a')), "x", {text("t", page)});
        ADD_FAILURE();
    } catch (const PageReplaceError& e) {
        // Matches may overlap: 400000 - 200000 + 1 = 200001 starting positions.
        EXPECT_EQ(e.count(), 200001);
    }
}
