#include "core/store/SortedRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tf {
namespace {

// Items are "key:tag"; the key is what comes before the colon.
std::string keyOf(const std::string& item)
{
    return item.substr(0, item.find(':'));
}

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
        EXPECT_EQ(mergeRuns(runs, less), c.merged) << c.what;
    }
}

} // namespace
} // namespace tf
