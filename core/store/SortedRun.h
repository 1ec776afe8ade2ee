#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace tf {

// Items as they were read, and their order by keys made once for each: runs
// sorted apart (on several threads) merge without making the keys again, and
// every item moves once, from where it was read to where it ends up.
template <typename T, typename Key>
struct SortedRun {
    std::vector<T> items;
    // The keys in order, each with the index of its item.
    std::vector<std::pair<Key, std::size_t>> order;
};

// The items sorted by `keyOf(item)` compared with `less`; stable.
template <typename T, typename KeyOf, typename Less>
auto sortedRun(std::vector<T> items, KeyOf keyOf, Less less)
    -> SortedRun<T, decltype(keyOf(std::declval<const T&>()))>
{
    SortedRun<T, decltype(keyOf(std::declval<const T&>()))> run;
    run.order.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        run.order.emplace_back(keyOf(items[i]), i);
    std::stable_sort(
        run.order.begin(), run.order.end(), [&](const auto& a, const auto& b) { return less(a.first, b.first); });
    run.items = std::move(items);
    return run;
}

template <typename T, typename KeyOf, typename Less>
void sortByKeys(std::vector<T>& items, KeyOf keyOf, Less less)
{
    auto run = sortedRun(std::move(items), keyOf, less);
    items.clear();
    items.reserve(run.items.size());
    for (const auto& [key, index] : run.order)
        items.push_back(std::move(run.items[index]));
}

// The items of runs sorted with `less`, merged into one order as if sorted
// together; of equal keys the earlier run's item comes first.
template <typename T, typename Key, typename Less>
std::vector<T> mergeRuns(std::vector<SortedRun<T, Key>>& runs, Less less)
{
    std::size_t total = 0;
    for (const SortedRun<T, Key>& run : runs)
        total += run.items.size();
    std::vector<T> merged;
    merged.reserve(total);
    std::vector<std::size_t> next(runs.size(), 0);
    while (merged.size() < total) {
        std::size_t best = runs.size();
        for (std::size_t r = 0; r < runs.size(); ++r) {
            if (next[r] == runs[r].order.size())
                continue;
            if (best == runs.size() || less(runs[r].order[next[r]].first, runs[best].order[next[best]].first))
                best = r;
        }
        SortedRun<T, Key>& run = runs[best];
        merged.push_back(std::move(run.items[run.order[next[best]++].second]));
    }
    return merged;
}

} // namespace tf
