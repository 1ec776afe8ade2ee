#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace tf {

// Items in the order of keys made once for each, every key kept beside its
// item: runs sorted apart (on several threads) merge without making the
// keys again, and read front to back as they merge.
template <typename T, typename Key>
struct SortedRun {
    std::vector<T> items;
    std::vector<Key> keys; // keys[i] is the key of items[i]
};

// The items sorted by `keyOf(item)` compared with `less`; stable, and each
// item is moved once.
template <typename T, typename KeyOf, typename Less>
auto sortedRun(std::vector<T> items, KeyOf keyOf, Less less)
    -> SortedRun<T, decltype(keyOf(std::declval<const T&>()))>
{
    using Key = decltype(keyOf(std::declval<const T&>()));
    std::vector<std::pair<Key, std::size_t>> keyed;
    keyed.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        keyed.emplace_back(keyOf(items[i]), i);
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) { return less(a.first, b.first); });
    SortedRun<T, Key> run;
    run.items.reserve(items.size());
    run.keys.reserve(items.size());
    for (auto& [key, index] : keyed) {
        run.items.push_back(std::move(items[index]));
        run.keys.push_back(std::move(key));
    }
    return run;
}

template <typename T, typename KeyOf, typename Less>
void sortByKeys(std::vector<T>& items, KeyOf keyOf, Less less)
{
    items = sortedRun(std::move(items), keyOf, less).items;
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
            if (next[r] == runs[r].items.size())
                continue;
            if (best == runs.size() || less(runs[r].keys[next[r]], runs[best].keys[next[best]]))
                best = r;
        }
        merged.push_back(std::move(runs[best].items[next[best]++]));
    }
    return merged;
}

} // namespace tf
