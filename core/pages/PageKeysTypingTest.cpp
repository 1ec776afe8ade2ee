/*
 * Checks how typed characters, pasted text and editing keys turn one page state into the next.
 * Most tables hand check a starting state, a key, the expected outcome and a list of ids; a
 * changed outcome pairs the converted lines with an undo state that holds the text as literally
 * typed, before the conversion. Outcome::plain() marks input that triggers no conversion, and the
 * last test calls plainly directly to cover ordinary editing. Caret offsets count UTF-16 units
 * while mark offsets count Unicode scalars, so the two differ after an emoji.
 */
#include "core/pages/PageKeys.h"

#include "testing/pages/PageKeysTestSupport.h"

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::PageKeys;
using namespace tf::PageKeys::KeysTest;
using PageTest::bold;
using PageTest::code;
using PageTest::italic;
using PageTest::u;
using PageTest::underline;

namespace {

// The space completes a block prefix, so the prefix tables keep the marker in the starting state
// and send this as the key.
Key space()
{
    return Key::typed(" ");
}

} // namespace

// A marker at the start of a line is cut once the space lands behind it, and the marks shift with
// the text. In the heading case bold 1..3 over "#Title" becomes 2..4 in the undo text "# Title",
// then 0..2 when the two prefix characters go. A bullet can become a number, but a bullet marker
// on a bullet, or a heading marker on a heading, stays literal text.
TEST(PageKeysTyping, BlockPrefixes)
{
    // All three lines share block a. Converting the middle one splits the block: the line before
    // keeps a, the heading takes n1 and the line after takes n2. Bold 0..2 spans the typed space,
    // so it grows to 0..3 in the undo text and is 0..1 after the prefix is cut.
    const Lines inBlock{plain("a", "z"), plain("a", "#x", {bold(0, 2)}), plain("a", "w")};
    check({
        {"heading", state({plain("a", "#Title", {bold(1, 3)})}, 0, 1), space(),
            changed({styled("a", Style::heading, "Title", {bold(0, 2)})}, 0, 0, {},
                undo({plain("a", "# Title", {bold(2, 4)})}, 0, 2)),
            {"n1", "n2"}},
        {"subheading", state({plain("a", "##")}, 0, 2), space(),
            changed({styled("a", Style::subheading, "")}, 0, 0, {}, undo({plain("a", "## ")}, 0, 3)), {"n1", "n2"}},
        {"hyphen", state({plain("a", "-x")}, 0, 1), space(),
            changed({styled("a", Style::bullet, "x")}, 0, 0, {}, undo({plain("a", "- x")}, 0, 2)), {"n1", "n2"}},
        {"asterisk", state({plain("a", "*")}, 0, 1), space(),
            changed({styled("a", Style::bullet, "")}, 0, 0, {}, undo({plain("a", "* ")}, 0, 2)), {"n1", "n2"}},
        {"number", state({plain("a", "1.")}, 0, 2), space(),
            changed({styled("a", Style::number, "")}, 0, 0, {}, undo({plain("a", "1. ")}, 0, 3)), {"n1", "n2"}},
        {"quote", state({plain("a", ">")}, 0, 1), space(),
            changed({styled("a", Style::quote, "")}, 0, 0, {}, undo({plain("a", "> ")}, 0, 2)), {"n1", "n2"}},
        {"inside a block", state(inBlock, 1, 1), space(),
            changed({plain("a", "z"), styled("n1", Style::heading, "x", {bold(0, 1)}), plain("n2", "w")}, 1, 0, {},
                undo({plain("a", "z"), plain("a", "# x", {bold(0, 3)}), plain("a", "w")}, 1, 2)),
            {"n1", "n2"}},
        {"number on a bullet", state({styled("a", Style::bullet, "1.")}, 0, 2), space(),
            changed({styled("a", Style::number, "")}, 0, 0, {}, undo({styled("a", Style::bullet, "1. ")}, 0, 3)),
            {"n1", "n2"}},
        {"bullet on a bullet", state({styled("a", Style::bullet, "-")}, 0, 1), space(), Outcome::plain(), {}},
        {"in a heading", state({styled("a", Style::heading, "#")}, 0, 1), space(), Outcome::plain(), {}},
        {"not at the start", state({plain("a", "x#")}, 0, 2), space(), Outcome::plain(), {}},
        {"on a divider", state({object("d", Kind::divider)}, 0, 0), space(), Outcome::plain(), {}},
        {"another character", state({plain("a", "#")}, 0, 1), Key::typed("x"), Outcome::plain(), {}},
    });
}

// A box turns a plain or bullet line into a subtask built from the new ids n1 and n2. A line that
// is already a subtask keeps c and r and draws no ids; there a ticked box sets it done, while an
// empty box leaves a done subtask done. For "[ ]buy" with the caret at 3, undo shows "[ ] buy"
// with the caret at 4.
TEST(PageKeysTyping, Checklists)
{
    // The box is on the last line of block a, so the line before keeps a and no line after it has
    // to be split off.
    const Lines inBlock{plain("a", "z"), plain("a", "[x]")};
    check({
        {"open box", state({plain("a", "[ ]buy")}, 0, 3), space(),
            changed({subtask("n2", "n1", "buy")}, 0, 0, {}, undo({plain("a", "[ ] buy")}, 0, 4)), {"n1", "n2"}},
        {"ticked box in a bullet", state({styled("a", Style::bullet, "- [x]")}, 0, 5), space(),
            changed({subtask("n2", "n1", "", true)}, 0, 0, {}, undo({styled("a", Style::bullet, "- [x] ")}, 0, 6)),
            {"n1", "n2"}},
        {"inside a block", state(inBlock, 1, 3), space(),
            changed({plain("a", "z"), subtask("n2", "n1", "", true)}, 1, 0, {},
                undo({plain("a", "z"), plain("a", "[x] ")}, 1, 4)),
            {"n1", "n2", "n3"}},
        {"ticked box on a subtask", state({subtask("c", "r", "[x]task")}, 0, 3), space(),
            changed({subtask("c", "r", "task", true)}, 0, 0, {}, undo({subtask("c", "r", "[x] task")}, 0, 4)), {}},
        {"empty box on a done subtask", state({subtask("c", "r", "[ ]task", true)}, 0, 3), space(),
            changed({subtask("c", "r", "task", true)}, 0, 0, {}, undo({subtask("c", "r", "[ ] task", true)}, 0, 4)),
            {}},
        {"box after text on a subtask", state({subtask("c", "r", "a [x]")}, 0, 5), space(), Outcome::plain(), {}},
        {"box in a quote", state({styled("a", Style::heading, "[ ]")}, 0, 3), space(), Outcome::plain(), {}},
    });
}

// The third hyphen makes a divider, and the caret moves to the start of the line below. A lone
// plain line gains an empty line n2 for that; when the block goes on, its next line "y" takes the
// caret and n1 is the one id needed. Text after the caret or a heading style keeps the hyphen
// literal.
TEST(PageKeysTyping, Dividers)
{
    check({
        {"plain line", state({plain("a", "--")}, 0, 2), Key::typed("-"),
            changed({object("n1", Kind::divider), plain("n2", "")}, 1, 0, {}, undo({plain("a", "---")}, 0, 3)),
            {"n1", "n2"}},
        {"bullet line with the block going on", state({styled("a", Style::bullet, "--"), styled("a", Style::bullet, "y")}, 0, 2),
            Key::typed("-"),
            changed({object("n1", Kind::divider), styled("a", Style::bullet, "y")}, 1, 0, {},
                undo({styled("a", Style::bullet, "---"), styled("a", Style::bullet, "y")}, 0, 3)),
            {"n1"}},
        {"text after the caret", state({plain("a", "--x")}, 0, 2), Key::typed("-"), Outcome::plain(), {}},
        {"heading", state({styled("a", Style::heading, "--")}, 0, 2), Key::typed("-"), Outcome::plain(), {}},
        {"two hyphens only", state({plain("a", "-")}, 0, 1), Key::typed("-"), Outcome::plain(), {}},
    });
}

TEST(PageKeysTyping, InlineMarks)
{
    check({
        {"bold", state({plain("a", "x **word*tail")}, 0, 9), Key::typed("*"),
            changed({plain("a", "x wordtail", {bold(2, 6)})}, 0, 6, {}, undo({plain("a", "x **word**tail")}, 0, 10)),
            {}},
        {"italic in a heading", state({styled("a", Style::heading, "*word")}, 0, 5), Key::typed("*"),
            changed({styled("a", Style::heading, "word", {italic(0, 4)})}, 0, 4, {},
                undo({styled("a", Style::heading, "*word*")}, 0, 6)),
            {}},
        {"code with marks carried", state({plain("a", "ab `cd", {underline(0, 2)})}, 0, 6), Key::typed("`"),
            changed({plain("a", "ab cd", {underline(0, 2), code(3, 5)})}, 0, 5, {},
                undo({plain("a", "ab `cd`", {underline(0, 2)})}, 0, 7)),
            {}},
        {"after an emoji", state({plain("a", u("😀 *x"))}, 0, 5), Key::typed("*"),
            changed({plain("a", u("😀 x"), {italic(2, 3)})}, 0, 4, {}, undo({plain("a", u("😀 *x*"))}, 0, 6)), {}},
        {"italic right after a letter", state({plain("a", "a*word")}, 0, 6), Key::typed("*"), Outcome::plain(), {}},
        {"inner text starts with a space", state({plain("a", "* word")}, 0, 6), Key::typed("*"), Outcome::plain(), {}},
        {"on a subtask", state({subtask("c", "r", "*word")}, 0, 5), Key::typed("*"), Outcome::plain(), {}},
    });
}

// An address becomes a link when it is the whole paste and the line is an empty plain one. The
// caret then goes to a new empty line below the link, so typing can continue.
TEST(PageKeysTyping, PastedAddresses)
{
    const Lines empty{plain("a", "")};
    // The blanks and the newline matter: the link stores the 21 characters of the address, whereas
    // undo keeps the raw paste and puts the caret at 24, its full length.
    const QString pasted = " https://example.com/x \n";
    check({
        {"lone address", state(empty, 0, 0), Key::pasted(pasted),
            changed({object("n2", Kind::link, "n1"), plain("n3", "")}, 1, 0, {}, undo({plain("a", pasted)}, 0, 24),
                {{"n1", "https://example.com/x"}}),
            {"n1", "n2", "n3"}},
        {"into a line with text", state({plain("a", "x")}, 0, 1), Key::pasted("example.com"), Outcome::plain(), {}},
        {"two addresses", state(empty, 0, 0), Key::pasted("example.com example.org"), Outcome::plain(), {}},
        {"not an address", state(empty, 0, 0), Key::pasted("words"), Outcome::plain(), {}},
        {"into a subtask", state({subtask("c", "r", "")}, 0, 0), Key::pasted("example.com"), Outcome::plain(), {}},
    });
}

// The two helpers are checked on bare text, without a page state. In an expected shortcut the
// first number is the offset of the opening marker and the second the length of the inner text.
TEST(PageKeysTyping, InlineShortcutAndChecklistPrefix)
{
    struct Shortcut {
        const char* text;
        std::optional<InlineShortcut> found;
    };
    // The marker that ends the text decides the pair: in "x **ab** **cd**" the last opener is at 9
    // and encloses 2 characters, and "`a x*ab*`" is code over 7 characters, asterisks included. A
    // bracket may stand before an asterisk opener, a letter or digit may not.
    const Shortcut shortcuts[] = {
        {"**a**", InlineShortcut{PageMark::Name::bold, 0, 1}},
        {"x **ab** **cd**", InlineShortcut{PageMark::Name::bold, 9, 2}},
        {"*ab*", InlineShortcut{PageMark::Name::italic, 0, 2}},
        {"(*ab*", InlineShortcut{PageMark::Name::italic, 1, 2}},
        {"x*ab*", std::nullopt},
        {"5*ab*", std::nullopt},
        {"`x*ab*", std::nullopt},
        {"`a x*ab*`", InlineShortcut{PageMark::Name::code, 0, 7}},
        {"* ab*", std::nullopt},
        {"``", std::nullopt},
        {"a`b`", InlineShortcut{PageMark::Name::code, 1, 1}},
    };
    for (const Shortcut& s : shortcuts) {
        EXPECT_EQ(inlineShortcut(u(s.text)), s.found) << s.text;
    }
    // A lone surrogate before the opener is no letter.
    const QString lone = QString(QChar(0xD800)) + "*a*";
    // The surrogate takes up one unit, so the opener is at offset 1.
    EXPECT_EQ(inlineShortcut(lone), (InlineShortcut{PageMark::Name::italic, 1, 1}));

    // The box needs a trailing space and may follow a hyphen and a space; other text before or
    // after it disqualifies the line.
    for (const char* yes : {"[ ] ", "[x] ", "- [ ] ", "[] "}) {
        EXPECT_TRUE(isChecklistPrefix(yes)) << yes;
    }
    for (const char* no : {"[ ]", "[ ] a ", "a [ ] ", "- ", ""}) {
        EXPECT_FALSE(isChecklistPrefix(no)) << no;
    }
}

TEST(PageKeysTyping, PlainlyTakesWholeCharacters)
{
    struct Plainly {
        const char* name;
        State state;
        Key key;
        State result;
    };
    // In UTF-16 units the emoji fills offsets 1 and 2, so backspace at 3 lands on 1. The e and its
    // accent fill the same two offsets and are removed together. A caret at 2, inside the emoji,
    // is pulled back to 1 before the hyphen goes in, which leaves it at 2.
    const QString emoji = u("a😀b");
    const QString accent = u("xe\u0301y");
    // Backspace has no text to remove here, yet the expected state carries neither the selection
    // nor the pending shortcut.
    State selected = state({plain("a", "x")}, 0, 0);
    selected.selected = "a";
    selected.shortcut = undo({}, 0, 0);
    const Plainly cases[] = {
        {"backspace after an emoji", state({plain("a", emoji, {bold(1, 2)})}, 0, 3), Key::backspace(),
            state({plain("a", "ab")}, 0, 1)},
        {"backspace after a combining mark", state({plain("a", accent)}, 0, 3), Key::backspace(),
            state({plain("a", "xy")}, 0, 1)},
        {"delete before a combining sequence", state({plain("a", accent)}, 0, 1), Key::deleteKey(),
            state({plain("a", "xy")}, 0, 1)},
        {"typing inside a surrogate pair", state({plain("a", emoji)}, 0, 2), Key::typed("-"),
            state({plain("a", u("a-😀b"))}, 0, 2)},
        {"return splits the marks", state({styled("a", Style::quote, emoji, {bold(0, 3)})}, 0, 3), Key::returnKey(),
            state({styled("a", Style::quote, u("a😀"), {bold(0, 2)}), styled("a", Style::quote, "b", {bold(0, 1)})}, 1,
                0)},
        {"backspace at a line start joins", state({plain("a", "x"), plain("b", "y")}, 1, 0), Key::backspace(),
            state({plain("a", "xy")}, 0, 1)},
        {"delete at the end joins", state({plain("a", "x"), subtask("c", "r", "y")}, 0, 1), Key::deleteKey(),
            state({plain("a", "xy")}, 0, 1)},
        {"nothing before the first line", selected, Key::backspace(), state({plain("a", "x")}, 0, 0)},
        {"nothing after the last line", state({plain("a", "x")}, 3, 9), Key::deleteKey(), state({plain("a", "x")}, 0, 1)},
    };
    for (const Plainly& c : cases) {
        EXPECT_EQ(plainly(c.key, c.state), c.result) << c.name;
    }
}
