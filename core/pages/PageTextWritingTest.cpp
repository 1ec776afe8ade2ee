/*
 * Checks how typed text becomes edits, rows and ids at the end of a page, the variant that draws
 * its ids from a clock, and the detection of typed line breaks. CountingIDs hands out predictable
 * ids, so the tables can name them and fix both their order and their number. The random test
 * applies the edits to the page and checks rules that must hold for any input instead of exact
 * results.
 */
#include "core/pages/PageText.h"

#include "core/model/values/UUIDv7.h"
#include "testing/pages/PageTestSupport.h"

#include "core/model/values/Text.h"

#include <gtest/gtest.h>

#include <random>

using namespace tf;
using namespace tf::PageTest;

using Rows = std::vector<PageWriting::Row>;

namespace {

// Ids "n1", "n2", ... in the order they are asked for.
struct CountingIDs {
    // Counts the ids handed out, so a test can also notice one that was drawn and not used.
    int calls = 0;
    std::function<QString()> source()
    {
        // Captures this object, so it has to stay alive and in place for as long as the function
        // is used.
        return [this] { return "n" + QString::number(++calls); };
    }
};

PageChild unplacedSubtask(const QString& id)
{
    // Only the kind and the id reach the edits; the other values just fill the record.
    return PageChild(SubtaskRecord(id, 1, "task", "list", "S", false, "a0", std::nullopt));
}

PageChild unplacedFile(const QString& id)
{
    FileRecord f;
    f.id = id;
    return PageChild(f);
}

PageChild unplacedLink(const QString& id)
{
    LinkRecord l;
    l.id = id;
    return PageChild(l);
}

} // namespace

// Each row gives a page, its unplaced children and the typed text, then the full result. The rows
// go through the ways a first item joins or doesn't join the last block, and the cases in which
// children are placed.
TEST(PageTextWriting, EditsRowsAndTheOrderOfNewIDs)
{
    const std::vector<PageChild> noChildren;
    // An unplaced child whose absence from the expected edits shows that nothing was placed.
    const std::vector<PageChild> subtaskS = {unplacedSubtask("S")};
    struct Case {
        const char* what;
        Blocks page;
        std::vector<PageChild> unplaced;
        QString text;
        // Mark offsets count scalars of the whole block: the emoji, the e and its accent are 3,
        // the line feed makes 4, so the italic "x" is at 4 to 5.
        Edits edits;
        Rows rows;
        // One id for each new block and one more for each row. On the empty page two children take
        // n1 and n2, the subtask row n3 and its block n4, which makes 4.
        int ids;
    } cases[] = {
        {"nothing to write", {text("a", "Hello")}, subtaskS, "\n \n", {}, {}, 0},
        {"continues the last words", {text("a", "Hello")}, noChildren, "World", {PageEdit::setText("a", "Hello\nWorld")}, {}, 0},
        {"marks after the last words", {text("a", "Hello")}, noChildren, "**W**",
            {PageEdit::setText("a", "Hello\nW"), PageEdit::mark("a", Name::bold, 6, 7, true)}, {}, 0},
        {"scalars of the last words", {text("a", u("😀e\u0301"))}, noChildren, "*x*",
            {PageEdit::setText("a", u("😀e\u0301\nx")), PageEdit::mark("a", Name::italic, 4, 5, true)}, {}, 0},
        {"a heading below the last words", {text("a", "Hello")}, noChildren, "# T",
            {PageEdit::append({text("n1", "T", {}, Style::heading)})}, {}, 1},
        {"a list continues a list", {text("a", "a", {}, Style::bullet)}, noChildren, "- b\n- c",
            {PageEdit::setText("a", "a\nb\nc")}, {}, 0},
        {"a heading never continues", {text("a", "H", {}, Style::heading)}, noChildren, "# I",
            {PageEdit::append({text("n1", "I", {}, Style::heading)})}, {}, 1},
        {"a list below plain words", {text("a", "a")}, noChildren, "- b",
            {PageEdit::append({text("n1", "b", {}, Style::bullet)})}, {}, 1},
        {"a blank last block takes the text and style", {text("a", " ")}, noChildren, "# T",
            {PageEdit::setText("a", "T"), PageEdit::setStyle("a", Style::heading)}, {}, 0},
        {"a blank bullet loses its style", {text("a", "", {}, Style::bullet)}, noChildren, "x",
            {PageEdit::setText("a", "x"), PageEdit::setStyle("a", std::nullopt)}, {}, 0},
        {"a blank block keeps a style that fits", {text("a", "", {}, Style::quote)}, noChildren, "> *q*",
            {PageEdit::setText("a", "q"), PageEdit::mark("a", Name::italic, 0, 1, true)}, {}, 0},
        {"unplaced children stay below last words", {text("a", "a")}, subtaskS, "b", {PageEdit::setText("a", "a\nb")}, {}, 0},
        {"a subtask below last words", {text("a", "a")}, subtaskS, "- [ ] t",
            {PageEdit::append({child(Kind::subtask, "n2", "n1")})}, {PageWriting::Subtask{"n1", "t", false}}, 2},
        {"children placed before the text", {child(Kind::subtask, "b", "X")}, {unplacedFile("F")}, "x",
            {PageEdit::append({child(Kind::file, "n1", "F"), text("n2", "x")})}, {}, 2},
        {"empty page: children, then the items", {}, {unplacedSubtask("S"), unplacedLink("L")}, "- [x] a",
            {PageEdit::append({child(Kind::subtask, "n1", "S"), child(Kind::link, "n2", "L"), child(Kind::subtask, "n4", "n3")})},
            {PageWriting::Subtask{"n3", "a", true}}, 4},
        {"row id before block id", {}, noChildren, "- [ ] a\n---",
            {PageEdit::append({child(Kind::subtask, "n2", "n1"), divider("n3")})}, {PageWriting::Subtask{"n1", "a", false}}, 3},
        {"text, divider, text", {text("a", "a")}, noChildren, "x\n---\ny",
            {PageEdit::setText("a", "a\nx"), PageEdit::append({divider("n1"), text("n2", "y")})}, {}, 2},
        {"a lone address is a link row", {divider("d")}, noChildren, "me@example.org\nhttps://x.org",
            {PageEdit::append({child(Kind::link, "n2", "n1"), child(Kind::link, "n4", "n3")})},
            {PageWriting::Link{"n1", "mailto:me@example.org"}, PageWriting::Link{"n3", "https://x.org"}}, 4},
        {"first item not text: nothing joins", {text("a", "a")}, noChildren, "---\nb",
            {PageEdit::append({divider("n1"), text("n2", "b")})}, {}, 2},
        {"a note block at the end places children", {child(Kind::note, "n", "N")}, subtaskS, "x",
            {PageEdit::append({child(Kind::subtask, "n1", "S"), text("n2", "x")})}, {}, 2},
    };
    for (const auto& c : cases) {
        // A fresh counter for each row makes its ids start again at n1.
        CountingIDs ids;
        const PageWriting result = PageText::writing(c.text, c.page, c.unplaced, ids.source());
        EXPECT_EQ(result.edits, c.edits) << c.what;
        EXPECT_EQ(result.rows, c.rows) << c.what;
        EXPECT_EQ(ids.calls, c.ids) << c.what;
    }
}

// Uses a clock that moves on by itself, so each id shows when it was drawn.
TEST(PageTextWriting, NewIDsAreTimeOrderedAtTheGivenTimes)
{
    int asked = 0;
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    const PageWriting result = PageText::writingWithNewIDs("- [ ] a\nb", {}, {}, [&] {
        // Every reading is a millisecond later than the one before. With equal times the order of
        // the ids would depend on the bits after the timestamp.
        return start.addMSecs(++asked);
    });
    // One reading each for the subtask's row, the subtask's block and the text block for "b".
    EXPECT_EQ(asked, 3);
    // Stops the test here when the count is wrong, before the element is accessed.
    ASSERT_EQ(result.rows.size(), 1u);
    const QString row = std::get<PageWriting::Subtask>(result.rows[0].record).id;
    // The first reading belongs to the row, which shows that the row's id is drawn before its
    // block's.
    EXPECT_EQ(UUIDv7::dateOf(row), start.addMSecs(1));
    ASSERT_EQ(result.edits.size(), 1u);
    const auto& append = std::get<PageEdit::Append>(result.edits[0].operation);
    ASSERT_EQ(append.blocks.size(), 2u);
    EXPECT_EQ(append.blocks[0].ref, row);
    // UUIDv7 begins with its timestamp in fixed-width hexadecimal, so comparing the strings
    // compares the times.
    EXPECT_LT(row, append.blocks[0].id);
    EXPECT_LT(append.blocks[0].id, append.blocks[1].id);
}

// In these literals a doubled backslash is one typed backslash, while a single one before the n
// makes a real line feed.
TEST(PageTextWriting, TypedNewlines)
{
    const QString tick = "`";
    struct Case {
        QString text;
        // True needs a typed backslash and n outside closed code spans and no real line break
        // anywhere. Two backslashes and an n still count, through the second backslash. A lone
        // backtick hides nothing, and an accent on the n makes it another character.
        bool typed;
    } cases[] = {
        {"a\\nb", true},
        {"a\nb", false},
        {tick + "a\\nb" + tick, false},
        {"a\\nb\r\nc", false},
        {u("a\\nb\u2028"), false},
        {"", false},
        {"a\\", false},
        {"\\\\n", true},
        {tick + "x" + tick + " \\n " + tick, true},
        {tick + "\\n", true},
        {u("a\\n\u0301"), false},
    };
    for (const auto& c : cases) {
        // The rows have no label, so the text itself names the one that failed.
        EXPECT_EQ(PageText::typedNewlines(c.text), c.typed) << c.text.toStdString();
    }
}

// Strings random pieces of Markdown together, so that whole, broken and nested markers all turn
// up, and checks the page that results.
TEST(PageTextWriting, RandomTextsLandAfterTheLastWordsWithEveryRowPlacedOnce)
{
    const QString pieces[] = {"a", " ", "\n", "# ", "- ", "1. ", "> ", "- [ ] ", "[x] ", "---", "**b**", "*c*",
        "`d`", "https://x.org", "me@x.org", "```", u("😀"), u("e\u0301")};
    // The pages end in different ways: nothing at all, marked words, a blank quote, a bullet, a
    // divider, and a child block after text.
    const std::vector<Blocks> pages = {{}, {text("t", "Hello", {bold(0, 5)})}, {text("t", " ", {}, Style::quote)},
        {text("t", "a", {}, Style::bullet)}, {divider("d")}, {text("t", "x"), child(Kind::link, "l", "L")}};
    const std::vector<PageChild> unplaced = {unplacedSubtask("S"), unplacedFile("F")};
    // The fixed seed repeats the same engine sequence on each run, so a failure can be reproduced.
    std::mt19937 random(11);
    for (int n = 0; n < 2000; ++n) {
        QString typed;
        // The number of pieces, 0 to 10, is drawn once as the loop starts; 0 gives an empty text.
        for (int k = std::uniform_int_distribution<int>(0, 10)(random); k > 0; --k) {
            typed += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random)];
        }
        // Takes the six pages in turn, so each one meets at least 333 of the 2000 texts.
        const Blocks& page = pages[static_cast<std::size_t>(n) % pages.size()];
        CountingIDs ids;
        const PageWriting result = PageText::writing(typed, page, unplaced, ids.source());
        const Blocks after = PageText::applying(result.edits, page);
        // Writing may add blocks but not remove them. This also keeps the unsigned subtraction
        // further down from wrapping round.
        ASSERT_GE(after.size(), page.size()) << typed.toStdString();
        for (const PageBlock& b : after) {
            for (const PageMark& m : b.allMarks()) {
                // A wrong shift when text joins the last block would push a mark past the end of
                // its text.
                ASSERT_TRUE(m.start >= 0 && m.end <= Text::scalarCount(b.text.value_or(QString())))
                    << typed.toStdString();
            }
        }
        for (const PageWriting::Row& row : result.rows) {
            // Works for both kinds of row because each has an id member.
            const QString id = std::visit([](const auto& r) { return r.id; }, row.record);
            // None would leave a row that no block shows, and two would show it twice.
            ASSERT_EQ(std::count_if(after.begin(), after.end(), [&](const PageBlock& b) { return b.ref == id; }), 1)
                << typed.toStdString();
        }
        // Every id drawn is used once: a block id or a row id.
        ASSERT_EQ(static_cast<std::size_t>(ids.calls),
            after.size() - page.size() + result.rows.size())
            << typed.toStdString();
    }
}
