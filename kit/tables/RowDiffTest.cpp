/*
 * Checks row diffs between two key lists in three ways: hand-written cases with exact offsets,
 * random lists held against a separately computed minimum, and a list of 10,000 keys with three
 * changes. Throughout, removals are offsets into the old list and insertions are offsets into the
 * new one. The helpers supply that minimum and check the order and range of the offsets.
 */
#include "kit/tables/RowDiff.h"

#include <gtest/gtest.h>

#include <random>

using namespace tf::kit;

namespace {

std::vector<QString> asVector(const QStringList& keys)
{
    return {keys.begin(), keys.end()};
}

// t[i][j] is the length for the first i keys of a and the first j keys of b. Row 0 and column 0
// stay 0, so an empty list gives 0. For a,b,c,d against a,c,d,b the result is 3 (a, c, d).
int longestCommonSubsequence(const QStringList& a, const QStringList& b)
{
    std::vector<std::vector<int>> t(static_cast<std::size_t>(a.size() + 1), std::vector<int>(static_cast<std::size_t>(b.size() + 1), 0));
    for (qsizetype i = 1; i <= a.size(); ++i) {
        for (qsizetype j = 1; j <= b.size(); ++j) {
            auto& cell = t[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            cell = a[i - 1] == b[j - 1] ? t[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] + 1
                                        : std::max(t[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j)],
                                                   t[static_cast<std::size_t>(i)][static_cast<std::size_t>(j - 1)]);
        }
    }
    return t.back().back();
}

// Equal neighbours fail as well, so a list that passes holds no offset twice; an empty list
// passes.
bool strictlyAscendingWithin(const std::vector<int>& offsets, qsizetype size)
{
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        if (offsets[i] < 0 || offsets[i] >= size || (i > 0 && offsets[i] <= offsets[i - 1])) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(RowDiff, NamedCases)
{
    struct Case {
        QStringList old;
        QStringList now;
        std::vector<int> removals;
        std::vector<int> insertions;
    };
    const Case cases[] = {
        {{"a", "b", "c"}, {"a", "b", "c"}, {}, {}},
        {{}, {"a", "b"}, {}, {0, 1}},
        {{"a", "b"}, {}, {0, 1}, {}},
        {{"a", "b", "c"}, {"a", "c"}, {1}, {}},
        {{"a", "c"}, {"a", "b", "c"}, {}, {1}},
        // A row that moves is removed and inserted, never moved.
        {{"a", "b", "c", "d"}, {"a", "c", "d", "b"}, {1}, {3}},
        {{"t:1:false", "t:2:false", "completed-toggle"}, {"t:2:false", "completed-toggle"}, {0}, {}},
        {{"x", "y"}, {"p", "q"}, {0, 1}, {0, 1}},
    };
    for (const Case& c : cases) {
        const RowDiff diff = RowDiff::between(c.old, c.now);
        EXPECT_EQ(diff.removals, c.removals) << c.old.join(",").toStdString() << " → " << c.now.join(",").toStdString();
        EXPECT_EQ(diff.insertions, c.insertions) << c.old.join(",").toStdString() << " → " << c.now.join(",").toStdString();
        EXPECT_EQ(diff.apply(asVector(c.old), asVector(c.now)), asVector(c.now));
    }
}

TEST(RowDiff, RandomListsGiveTheNewOrderWithTheFewestEdits)
{
    // The fixed seed gives the same lists on every run, since the standard defines the output of
    // mt19937, so a failing round can be repeated.
    std::mt19937 random(4711);
    const QStringList alphabet = {"a", "b", "c", "d", "e", "f", "g"};
    auto randomKeys = [&](int length, int letters) {
        QStringList keys;
        for (int i = 0; i < length; ++i) {
            keys.append(alphabet[static_cast<qsizetype>(random() % static_cast<unsigned>(letters))]);
        }
        return keys;
    };
    for (int round = 0; round < 2000; ++round) {
        // One to seven letters for lists of 0 to 24 keys: few letters force many duplicate keys,
        // and either list can be empty.
        const int letters = 1 + static_cast<int>(random() % alphabet.size());
        const QStringList old = randomKeys(static_cast<int>(random() % 25), letters);
        const QStringList now = randomKeys(static_cast<int>(random() % 25), letters);
        const RowDiff diff = RowDiff::between(old, now);

        ASSERT_EQ(diff.apply(asVector(old), asVector(now)), asVector(now))
            << old.join(",").toStdString() << " → " << now.join(",").toStdString();
        // A key outside the common subsequence costs one edit, a removal if old and an insertion
        // if new: 4 + 4 - 2 * 3 = 2 for a,b,c,d to a,c,d,b.
        const int fewest = static_cast<int>(old.size() + now.size()) - 2 * longestCommonSubsequence(old, now);
        ASSERT_EQ(static_cast<int>(diff.removals.size() + diff.insertions.size()), fewest)
            << old.join(",").toStdString() << " → " << now.join(",").toStdString();
        ASSERT_TRUE(strictlyAscendingWithin(diff.removals, old.size()));
        ASSERT_TRUE(strictlyAscendingWithin(diff.insertions, now.size()));
    }
}

TEST(RowDiff, ALongListWithAFewChangesStaysCheap)
{
    QStringList old;
    for (int i = 0; i < 10000; ++i) {
        old.append(QStringLiteral("t:%1:false").arg(i));
    }
    QStringList now = old;
    // The removal at 5000 shifts later keys down by one and the insertion at 20 shifts them up
    // again, so index 9000 names the same row in both lists. Changing its key counts as a removal
    // and an insertion, both at 9000.
    now.removeAt(5000);
    now.insert(20, QStringLiteral("t:new:false"));
    now[9000] = QStringLiteral("t:9000:true");
    const RowDiff diff = RowDiff::between(old, now);
    EXPECT_EQ(diff.removals, std::vector<int>({5000, 9000}));
    EXPECT_EQ(diff.insertions, std::vector<int>({20, 9000}));
}
