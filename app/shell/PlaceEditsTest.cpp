/*
 * Checks the list edits of PlaceEdits on short rows of letters, comparing each result with a
 * slower or plainer way to the same end. replaceAt is held against removeAt followed by insertAt,
 * and insertAt against one vector insert per item.
 */
#include "app/shell/PlaceEdits.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace tf::app;

namespace {

// A `last` just below 'a' gives an empty row; 'j' gives ten items, at places 0 to 9.
std::vector<QString> lettersUpTo(char last)
{
    std::vector<QString> out;
    for (char c = 'a'; c <= last; ++c) {
        out.push_back(QString(QChar::fromLatin1(c)));
    }
    return out;
}

QStringList joined(const std::vector<QString>& items)
{
    return QStringList(items.begin(), items.end());
}

} // namespace

// A replacement ends where taking out, then putting in, ends: moves down and
// up, several at once, edits at both ends, and more or fewer coming than
// going.
TEST(PlaceEdits, ReplacingEndsAsTakingOutThenPuttingIn)
{
    struct Case {
        const char* what;
        std::vector<qsizetype> removed;
        std::vector<std::pair<qsizetype, QString>> coming;
    };
    // Removed places are counted before the edit, coming ones in the result. Taking b and h (1 and
    // 7) out and putting X and Y at 4 and 5 gives a c d e X Y f g i j. Where the two counts
    // differ, replaceAt itself goes through removeAt and insertAt.
    const Case cases[] = {
        {"one moved down", {1}, {{6, "X"}}},
        {"one moved up", {6}, {{1, "X"}}},
        {"one replaced in its place", {3}, {{3, "X"}}},
        {"the first to the last", {0}, {{9, "X"}}},
        {"the last to the first", {9}, {{0, "X"}}},
        {"two moved across each other", {1, 7}, {{4, "X"}, {5, "Y"}}},
        {"two moved apart", {4, 5}, {{0, "X"}, {9, "Y"}}},
        {"a header and a row out, a row in", {2, 3}, {{7, "X"}, {8, "Y"}}},
        {"more going than coming", {1, 2, 8}, {{5, "X"}}},
        {"more coming than going", {4}, {{0, "X"}, {6, "Y"}}},
        {"none going", {}, {{2, "X"}}},
        {"none coming", {0, 5}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<QString> expected = lettersUpTo('j');
        PlaceEdits::removeAt(expected, c.removed);
        PlaceEdits::insertAt(expected, c.coming);
        std::vector<QString> items = lettersUpTo('j');
        PlaceEdits::replaceAt(items, c.removed, c.coming);
        EXPECT_EQ(joined(items), joined(expected));
    }
}

// Putting in ends where inserting each item in turn ends: at the front, at
// the end and past it, side by side, into nothing.
TEST(PlaceEdits, PuttingInEndsAsInsertingOneByOne)
{
    struct Case {
        const char* what;
        char last;
        std::vector<std::pair<qsizetype, QString>> coming;
    };
    // The places ascend and count the items put in before them: X at 0, Y at 3 and Z at 7 turn a b
    // c d e into X a b Y c d e Z.
    const Case cases[] = {
        {"one at the front", 'e', {{0, "X"}}},
        {"one at the end", 'e', {{5, "X"}}},
        {"one past the end", 'e', {{9, "X"}}},
        {"side by side in the middle", 'e', {{2, "X"}, {3, "Y"}, {4, "Z"}}},
        {"spread, the first and the last", 'e', {{0, "X"}, {3, "Y"}, {7, "Z"}}},
        {"more coming than there are", 'b', {{1, "X"}, {2, "Y"}, {4, "Z"}, {5, "W"}}},
        {"all at the end", 'c', {{3, "X"}, {4, "Y"}}},
        {"into nothing", 'a' - 1, {{0, "X"}, {1, "Y"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<QString> expected = lettersUpTo(c.last);
        for (const auto& [place, item] : c.coming) {
            // A vector cannot insert past its end, so the place is capped: 9 in a row of five
            // becomes 5, which is where insertAt puts it too.
            expected.insert(expected.begin() + std::min(place, static_cast<qsizetype>(expected.size())), item);
        }
        std::vector<QString> items = lettersUpTo(c.last);
        PlaceEdits::insertAt(items, c.coming);
        EXPECT_EQ(joined(items), joined(expected));
    }
}
