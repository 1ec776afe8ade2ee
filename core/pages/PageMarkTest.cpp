/*
 * Pins the merging, shifting and JSON reading of marks with tables of small ranges. Expected
 * values are compared exactly, including order and empty ranges, because normalized promises a
 * fixed order and carried promises no clean-up. The 64-bit limits are used as offsets in each
 * area, since marks are accepted without clamping.
 */
#include "core/pages/PageMark.h"

#include "core/pages/PageDecodeError.h"
#include "testing/pages/PageTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tf;
using namespace tf::PageTest;

// Each row isolates one rule. An empty or inverted range leaves no list at all, not an empty one,
// and the expected lists are in output order, so a row fails if the ranges are right but sorted
// differently.
TEST(PageMark, NormalizedMergesPerNameAndOrdersByStartThenRawName)
{
    // The unsorted chain 6..9, 0..2, 2..6 becomes 0..9 only if sorting comes before merging, as
    // 6..9 touches neither neighbour until they are in order.
    struct Case {
        const char* what;
        Marks given;
        std::optional<Marks> expected;
    } cases[] = {
        {"empty list", {}, std::nullopt},
        {"empty range", {bold(4, 4)}, std::nullopt},
        {"inverted range", {bold(5, 2)}, std::nullopt},
        {"overlap", {bold(0, 5), bold(3, 8)}, Marks{bold(0, 8)}},
        {"touching", {bold(0, 3), bold(3, 5)}, Marks{bold(0, 5)}},
        {"apart", {bold(0, 3), bold(4, 5)}, Marks{bold(0, 3), bold(4, 5)}},
        {"by start, not by name", {bold(2, 4), italic(0, 6)}, Marks{italic(0, 6), bold(2, 4)}},
        {"same start by raw name", {italic(0, 1), code(0, 3), bold(0, 2)}, Marks{bold(0, 2), code(0, 3), italic(0, 1)}},
        {"contained", {bold(0, 10), bold(2, 3)}, Marks{bold(0, 10)}},
        {"negative start kept", {bold(-2, 3)}, Marks{bold(-2, 3)}},
        {"unsorted chain", {bold(6, 9), bold(0, 2), bold(2, 6)}, Marks{bold(0, 9)}},
        {"names never merge", {bold(0, 3), underline(1, 4)}, Marks{bold(0, 3), underline(1, 4)}},
        {"empty dropped among others", {bold(1, 1), italic(0, 2)}, Marks{italic(0, 2)}},
        {"extreme offsets",
            {bold(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max())},
            Marks{bold(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max())}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageMark::normalized(c.given), c.expected) << c.what;
    }
}

// The rows cover a mark before, around, inside and across the edit. For "abcdef" to "abXYZef" the
// stretch 2..4 becomes 2..5, so mark 3..6 starts at 5, after the new text, and its end shifts by
// one to 7. Where a mark loses all its text the expected result is an empty range, since carried
// drops nothing.
TEST(PageMark, CarriedAcrossATextChange)
{
    // The letter and its accent are two scalars though they show as one character, so the x after
    // them is 2..3 and moves to 3..4 when a y goes in before it.
    const QString decomposed = u("e\u0301");
    struct Case {
        const char* what;
        QString oldText;
        QString newText;
        Marks given;
        Marks expected;
    } cases[] = {
        {"word inserted before a mark", "hello world", "hello brave world", {bold(6, 11)}, {bold(12, 17)}},
        {"typed at a mark's end", "ab", "abc", {bold(0, 2)}, {bold(0, 2)}},
        {"typed inside a mark", "hello world", "hello big world", {bold(0, 11)}, {bold(0, 15)}},
        {"replaced stretch swallows a mark", "abcdef", "abf", {bold(2, 5)}, {bold(2, 2)}},
        {"typed at a mark's start", "ab", "xab", {bold(0, 2)}, {bold(1, 3)}},
        {"mark before the change", "abc", "abX", {bold(0, 1)}, {bold(0, 1)}},
        {"mark ending inside a replacement", "abcdef", "abXYef", {bold(0, 3)}, {bold(0, 2)}},
        {"mark starting inside a replacement", "abcdef", "abXYZef", {bold(3, 6)}, {bold(5, 7)}},
        {"all deleted", "abc", "", {bold(0, 3), italic(1, 2)}, {bold(0, 0), italic(0, 0)}},
        {"no change", "same", "same", {bold(1, 3)}, {bold(1, 3)}},
        // Offsets count scalars: the emoji is one, the accent two.
        {"scalars, not units", u("😀ab"), u("😀xab"), {bold(1, 3)}, {bold(2, 4)}},
        {"combining mark is its own scalar", decomposed + "x", decomposed + "yx", {bold(2, 3)}, {bold(3, 4)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PageMark::carried(c.given, c.oldText, c.newText), c.expected) << c.what;
    }
}

// Offsets far outside the text still pass through the shifting arithmetic, which must stop at the
// limit and not wrap around.
TEST(PageMark, CarryingExtremeOffsetsSaturates)
{
    const auto max = std::numeric_limits<std::int64_t>::max();
    const auto min = std::numeric_limits<std::int64_t>::min();
    // The insertion at 3 adds 3 to both ends; each would exceed the maximum, so both stop there
    // and the mark ends up empty.
    EXPECT_EQ(PageMark::carried({bold(max - 1, max)}, "abc", "abcdef"), std::vector<PageMark>{bold(max, max)});
    // The start lies before the edit and is left alone, while the end at 3 drops by the three
    // deleted scalars to 0.
    EXPECT_EQ(PageMark::carried({bold(min, 3)}, "abc", ""), std::vector<PageMark>{bold(min, 0)});
}

// Reading is strict about types and names but not about ranges: the start of -3 survives the round
// trip.
TEST(PageMark, JSONRoundTripAndStrictReading)
{
    const PageMark mark = underline(-3, 12);
    EXPECT_EQ(mark.toJSON(), JSONValue::object({{"name", "underline"}, {"start", -3}, {"end", 12}}));
    EXPECT_EQ(PageMark::fromJSON(JSONValue::parse(mark.toJSON().serialize())), mark);

    const auto max = std::numeric_limits<std::int64_t>::max();
    const auto min = std::numeric_limits<std::int64_t>::min();
    // Both limits must come back exactly, which a detour through a double would not manage for the
    // maximum.
    EXPECT_EQ(PageMark::fromJSON(JSONValue::parse(bold(min, max).toJSON().serialize())), bold(min, max));
    // A number with a zero fraction counts as an integer, so 2.0 reads as 2, while 0.5 is among
    // the failures below.
    EXPECT_EQ(PageMark::fromJSON(JSONValue::parse(R"({"name":"bold","start":2.0,"end":9223372036854775807})")),
        bold(2, max));

    // Pairs bad input with the key that the decoding error must point to. The rows cover missing
    // keys, wrong types, a name in the wrong case, an unknown name, and 1e30, which does not fit
    // in 64 bits.
    struct Case {
        const char* json;
        const char* path;
    } failures[] = {
        {R"({"start":0,"end":1})", "name"},
        {R"({"name":"bold","end":1})", "start"},
        {R"({"name":"bold","start":0})", "end"},
        {R"({"name":"Bold","start":0,"end":1})", "name"},
        {R"({"name":"strike","start":0,"end":1})", "name"},
        {R"({"name":"bold","start":"0","end":1})", "start"},
        {R"({"name":"bold","start":0.5,"end":1})", "start"},
        {R"({"name":"bold","start":0,"end":1e30})", "end"},
        {R"({"name":"bold","start":null,"end":1})", "start"},
        {R"({"name":7,"start":0,"end":1})", "name"},
        {R"(["bold",0,1])", ""},
    };
    for (const auto& c : failures) {
        EXPECT_EQ(decodeFailure([](const JSONValue& v) { PageMark::fromJSON(v); }, c.json), QString::fromUtf8(c.path))
            << c.json;
    }
}
