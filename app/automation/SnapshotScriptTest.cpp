/*
 * Checks the script reader and the lookup of lists by name with tables of inputs and expected
 * results. Each row is run through the function under test, and the input is printed when a row
 * fails, so a new rule usually needs just a new row. The functions work on plain values, so no
 * window, store or server is set up.
 */
#include "app/automation/SnapshotScript.h"

#include "app/automation/finders/ScriptLookups.h"

#include <gtest/gtest.h>

namespace tf::app {
namespace {

// Reads the literal as UTF-8, so rows can hold characters beyond Latin-1.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(SnapshotScript, ScriptsBecomeStepsAndStepsNamesAndArguments)
{
    struct Case {
        const char* script;
        QStringList steps;
    };
    // U+00A0, U+2003 and U+3000 are space separators and are trimmed. U+2028 is a line separator,
    // another Unicode category, and stays like "\n" does.
    const Case cases[] = {
        {"", {}},
        {";;;", {}},
        // Blank pieces stay, as empty steps the loop skips.
        {" ; \t;", {u(""), u("")}},
        {"select:a;  wait:200 ", {u("select:a"), u("wait:200")}},
        // Other space separators go; line breaks stay.
        {"\u00a0\u2003copy\u3000", {u("copy")}},
        {"\nkeys:x\n", {u("\nkeys:x\n")}},
        {" pageType:a\\nb\u2028", {u("pageType:a\\nb\u2028")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SnapshotScript::steps(u(c.script)), c.steps) << c.script;
    }

    struct Split {
        const char* step;
        const char* name;
        const char* argument;
    };
    const Split splits[] = {
        {"undo", "undo", ""},
        {"wait:", "wait", ""},
        {"pageType:a:b", "pageType", "a:b"},
        // A space before the colon belongs to the name.
        {"select :Milk", "select ", "Milk"},
        {":x", "", "x"},
    };
    for (const Split& s : splits) {
        const auto [name, argument] = SnapshotScript::splitStep(u(s.step));
        EXPECT_EQ(name, u(s.name)) << s.step;
        // Qt compares a null and an empty string as equal, so this doesn't tell "undo" from
        // "wait:"; both rows simply expect no text.
        EXPECT_EQ(argument, u(s.argument)) << s.step;
    }
}

TEST(SnapshotScript, NumbersAreSignedDecimalIntegersAndNothingElse)
{
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    // The two ends of the 64-bit range are both accepted, while one above the top is refused, not
    // wrapped. Blanks around a number are refused too: trimming is done on whole steps, not on
    // arguments.
    const Case cases[] = {
        {"2000", 2000},
        {"+7", 7},
        {"-15", -15},
        {"0", 0},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"abc", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"1.5", std::nullopt},
        {"1e3", std::nullopt},
        {"+-1", std::nullopt},
        // Other scripts' digits are no number here.
        {"\u0661\u0662", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SnapshotScript::number(u(c.text)), c.value) << c.text;
    }
}

TEST(SnapshotScript, ArgumentsSplitIntoPiecesAndTypedLines)
{
    // Separators at the ends and doubled ones leave no empty pieces, but the blank inside "b c"
    // stays, as pieces are not trimmed.
    EXPECT_EQ(SnapshotScript::pieces(u("|a||b c|")), (QStringList{u("a"), u("b c")}));
    EXPECT_EQ(SnapshotScript::pieces(u("x>y"), QLatin1Char('>')), (QStringList{u("x"), u("y")}));
    EXPECT_TRUE(SnapshotScript::pieces(u("||")).isEmpty());
    struct Case {
        const char* argument;
        QStringList lines;
    };
    // In these literals "\\n" is a backslash and an n, the two characters a script holds, not a
    // line break. An empty argument still gives one line, an empty one.
    const Case cases[] = {
        {"", {u("")}},
        {"ab", {u("ab")}},
        // One line break and nothing else.
        {"\\n", {u(""), u("")}},
        {"\\s", {u(" ")}},
        {"a\\sb\\nc", {u("a b"), u("c")}},
        // Only those two escapes.
        {"a\\tb\\", {u("a\\tb\\")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SnapshotScript::typedLines(u(c.argument)), c.lines) << c.argument;
    }
}

// Sets just the fields the lookup tests use; the rest keep their defaults.
ListRecord list(const char* id, const char* title, bool inbox = false)
{
    ListRecord out;
    out.id = u(id);
    out.title = u(title);
    out.isInbox = inbox;
    return out;
}

TEST(ScriptLookups, ListsAnswerToTheirTitleAndTheInboxAlsoToInboxInStoreOrder)
{
    const std::vector<ListRecord> inboxFirst = {list("in", "Eingang", true), list("l1", "Inbox"), list("l2", "inbox")};
    const std::vector<ListRecord> titledFirst = {list("l1", "Inbox"), list("in", "Eingang", true)};
    struct Case {
        const std::vector<ListRecord>* lists;
        const char* name;
        std::optional<QString> found;
    };
    // "Inbox" fits both the inbox, whatever its title, and the list with that title, so the first
    // in store order wins: "in" in one vector, "l1" in the other. "inbox" reaches only "l2",
    // because case counts, and a trailing blank or an empty name finds nothing.
    const Case cases[] = {
        {&inboxFirst, "Inbox", u("in")},
        {&titledFirst, "Inbox", u("l1")},
        {&inboxFirst, "inbox", u("l2")},
        {&inboxFirst, "Eingang", u("in")},
        {&inboxFirst, "Eingang ", std::nullopt},
        {&inboxFirst, "", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<ListRecord> found = ScriptLookups::listNamed(u(c.name), *c.lists);
        EXPECT_EQ(found ? std::optional<QString>(found->id) : std::nullopt, c.found) << c.name;
    }
    // Canonically equivalent spellings are one title.
    const std::vector<ListRecord> accented = {list("c", "Caf\u00e9")};
    // The list's title has one composed character, the name asked for an e followed by a combining
    // accent. Their code units differ, so a plain comparison would miss the match.
    EXPECT_TRUE(ScriptLookups::listNamed(u("Cafe\u0301"), accented));
    EXPECT_FALSE(ScriptLookups::listNamed(u("cafe\u0301"), accented));
}

} // namespace
} // namespace tf::app
