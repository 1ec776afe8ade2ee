/*
 * Checks that runs sorted apart by sortedRun and joined by mergeRuns come out in the order one
 * stable sort of all their items would give. Small cases spell out the expected result, while
 * large generated ones are compared with std::stable_sort. The part of an item after the colon
 * never takes part in the comparison, so a wrong order among equal keys shows up as a different
 * string.
 */
#include "core/store/SortedRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace tf {
namespace {

// Items are "key:tag"; the key is what comes before the colon.
std::string keyOf(const std::string& item)
{
    return item.substr(0, item.find(':'));
}

// Gets what keyOf returned, not whole items, so "b:1" and "b:2" tie and must keep the order they
// were read in.
bool less(const std::string& a, const std::string& b)
{
    return a < b;
}

TEST(SortedRun, RunsMergeAsIfSortedTogetherWithTiesInRunOrder)
{
    struct Case {
        const char* what;
        std::vector<std::vector<std::string>> runs;
        std::vector<std::string> merged;
    };
    const std::vector<Case> cases{
        {"no runs", {}, {}},
        {"empty runs", {{}, {}}, {}},
        {"one run sorts stably", {{"b:1", "a:1", "b:2", "a:2"}}, {"a:1", "a:2", "b:1", "b:2"}},
        {"interleaved", {{"c:1", "a:1"}, {"d:2", "b:2"}, {}, {"e:4"}}, {"a:1", "b:2", "c:1", "d:2", "e:4"}},
        {"equal keys: the earlier run first", {{"k:1", "k:2"}, {"k:3"}, {"j:4", "k:4"}},
            {"j:4", "k:1", "k:2", "k:3", "k:4"}},
    };
    for (const Case& c : cases) {
        std::vector<SortedRun<std::string, std::string>> runs;
        for (const std::vector<std::string>& items : c.runs)
            runs.push_back(sortedRun(items, keyOf, less));
        PartThreads threads;
        EXPECT_EQ(mergeRuns(runs, less, threads), c.merged) << c.what;
        EXPECT_TRUE(runs.empty()) << c.what;
    }
}

// Large enough to be merged in pieces on several threads: pieces are cut
// inside runs of equal keys and at uneven runs.
TEST(SortedRun, ALargeMergeMatchesOneStableSortOfAllItems)
{
    struct Case {
        const char* what;
        std::vector<int> sizes;
        unsigned distinctKeys;
    };
    // At 2048 items a piece, the 15000 items of the first two cases merge in 7 pieces, the 10053
    // and 9020 of the others in 4.
    const std::vector<Case> cases{
        {"even runs", {3000, 3500, 4000, 4500}, 900},
        {"few keys, many ties", {3000, 3500, 4000, 4500}, 3},
        {"one long run", {10000, 3, 0, 50}, 900},
        {"one long run, one key", {0, 9000, 20}, 1},
    };
    // The fixed seed gives the same keys on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (const Case& c : cases) {
        std::vector<std::string> all;
        std::vector<SortedRun<std::string, std::string>> runs;
        for (std::size_t r = 0; r < c.sizes.size(); ++r) {
            std::vector<std::string> items;
            for (int i = 0; i < c.sizes[r]; ++i)
                items.push_back(
                    std::to_string(random() % c.distinctKeys) + ":" + std::to_string(r) + "." + std::to_string(i));
            // Appended run by run, so the stable sort below leaves ties in run order, which is the
            // rule mergeRuns follows.
            all.insert(all.end(), items.begin(), items.end());
            runs.push_back(sortedRun(items, keyOf, less));
        }
        const auto byKey = [](const std::string& a, const std::string& b) { return less(keyOf(a), keyOf(b)); };
        std::stable_sort(all.begin(), all.end(), byKey);
        PartThreads threads;
        EXPECT_EQ(mergeRuns(runs, less, threads), all) << c.what;
        EXPECT_TRUE(runs.empty()) << c.what;
    }
}

} // namespace
} // namespace tf
