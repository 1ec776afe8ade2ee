/*
 * Builds small pages from lists of words, runs differing on pairs of them and compares the
 * stretches it returns with expected ones. Expectations are written as line numbers: pageOf turns
 * words into keyed text, and linesOf measures that same text to turn line numbers into character
 * ranges. The first test covers whole pages with a limit of two stretches, the second a range
 * inside a page with the default limit.
 */
#include "app/page/PageLineStretches.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::PageLineStretches::Stretch;
using app::PageLineStretches::differing;

// Lines "word" or "word@key": each line and its line feed under its key.
kit::AttributedText pageOf(const QStringList& lines)
{
    kit::AttributedText text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList parts = lines[i].split(u'@');
        // A word without "@" gets the key "b", so "b@x" and "b@y" give the same characters under
        // different keys, and only the comparison of runs can tell them apart.
        const kit::TextAttributes keys{{QStringLiteral("tfPageBlock"), parts.value(1, QStringLiteral("b"))}};
        text.append(parts[0] + (i + 1 < lines.size() ? QStringLiteral("\n") : QString()), keys);
    }
    return text;
}

// Lines [first, first + count) of `text` as a range.
kit::TextRange linesOf(const kit::AttributedText& text, int first, int count)
{
    const QStringList lines = text.text().split(u'\n');
    int start = 0;
    for (int i = 0; i < first; ++i)
        start += int(lines[i].size()) + 1;
    int length = 0;
    for (int i = first; i < first + count; ++i)
        length += int(lines[i].size()) + (i + 1 < lines.size() ? 1 : 0);
    return {start, length};
}

TEST(PageLineStretches, FindsTheLinesThatDiffer)
{
    struct Lines {
        int first;
        int count;
    };
    struct Case {
        const char* name;
        QStringList before;
        QStringList after;
        // Old and new lines of each stretch.
        std::vector<std::pair<Lines, Lines>> expected;
    };
    // In "one line" the old range is {2, 2} and the new one {2, 9}, so "c" and "d" still pair up
    // although they start seven characters later. In "neighbours join" {2, 2} and {4, 2} touch and
    // grow into {2, 4}.
    const std::vector<Case> cases{
        {"alike", {"a", "b", "c"}, {"a", "b", "c"}, {}},
        {"one line", {"a", "b", "c", "d"}, {"a", "B longer", "c", "d"}, {{{1, 1}, {1, 1}}}},
        {"two lines far apart", {"a", "b", "c", "d", "e", "f"}, {"A", "b", "c", "d", "e", "F"},
            {{{0, 1}, {0, 1}}, {{5, 1}, {5, 1}}}},
        {"neighbours join", {"a", "b", "c", "d"}, {"a", "B", "C", "d"}, {{{1, 2}, {1, 2}}}},
        {"a key alone", {"a", "b@x", "c"}, {"a", "b@y", "c"}, {{{1, 1}, {1, 1}}}},
        {"the last line", {"a", "b", "c"}, {"a", "b", "c!"}, {{{2, 1}, {2, 1}}}},
        {"a line more", {"a", "b", "c"}, {"a", "b", "x", "c"}, {{{0, 3}, {0, 4}}}},
        {"a line fewer", {"a", "b", "c", "d"}, {"a", "c", "d"}, {{{0, 4}, {0, 3}}}},
        {"too many", {"a", "b", "c", "d", "e"}, {"A", "b", "C", "d", "E"}, {{{0, 5}, {0, 5}}}},
    };
    for (const Case& c : cases) {
        const kit::AttributedText before = pageOf(c.before);
        const kit::AttributedText after = pageOf(c.after);
        std::vector<Stretch> expected;
        for (const auto& [old, fresh] : c.expected)
            expected.push_back({linesOf(before, old.first, old.count), linesOf(after, fresh.first, fresh.count)});
        // With a limit of 2, "too many" finds "A" and "C", then meets "E" with two stretches
        // already held and gives up on them for the whole page, {0, 9} on both sides.
        EXPECT_EQ(differing(before, after, 0, before.length(), after.length(), 2), expected) << c.name;
    }
}

// Only the lines between `head` and the ends are looked at: the caller has
// compared the rest.
TEST(PageLineStretches, LooksOnlyBetweenTheEnds)
{
    const kit::AttributedText before = pageOf({"a", "b", "c", "d"});
    const kit::AttributedText after = pageOf({"A", "b", "C", "D"});
    const kit::TextRange middle = linesOf(before, 1, 2);
    EXPECT_EQ(differing(before, after, middle.location, middle.end(), middle.end()),
        (std::vector<Stretch>{{linesOf(before, 2, 1), linesOf(after, 2, 1)}}));
}

} // namespace
} // namespace tf::testing
