#pragma once

#include "platform/async/PartThreads.h"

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

namespace detail {

// Items of run `r` that come before item `pos` of run `s` once merged:
// equal keys go in run order.
template <typename T, typename Key, typename Less>
std::size_t itemsBefore(
    const std::vector<SortedRun<T, Key>>& runs, std::size_t r, std::size_t s, std::size_t pos, Less less)
{
    if (r == s)
        return pos;
    const auto& order = runs[r].order;
    const Key& key = runs[s].order[pos].first;
    const auto keyFirst = [&](const Key& k, const auto& e) { return less(k, e.first); };
    const auto itemFirst = [&](const auto& e, const Key& k) { return less(e.first, k); };
    const auto at = r < s ? std::upper_bound(order.begin(), order.end(), key, keyFirst)
                          : std::lower_bound(order.begin(), order.end(), key, itemFirst);
    return static_cast<std::size_t>(at - order.begin());
}

// Where each run is cut for the merge to be done in `parts` pieces: cuts[j]
// holds, for every run, how many of its items come before piece j. Pieces
// are cut at items of the longest run, so they are even when the runs'
// keys are spread alike.
template <typename T, typename Key, typename Less>
std::vector<std::vector<std::size_t>> mergeCuts(
    const std::vector<SortedRun<T, Key>>& runs, std::size_t parts, Less less)
{
    std::vector<std::vector<std::size_t>> cuts(parts + 1, std::vector<std::size_t>(runs.size(), 0));
    std::size_t longest = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        cuts[parts][r] = runs[r].order.size();
        if (runs[r].order.size() > runs[longest].order.size())
            longest = r;
    }
    for (std::size_t j = 1; j < parts; ++j) {
        const std::size_t pos = runs[longest].order.size() * j / parts;
        for (std::size_t r = 0; r < runs.size(); ++r)
            cuts[j][r] = itemsBefore(runs, r, longest, pos, less);
    }
    return cuts;
}

// Moves the items between two cuts of the runs, merged, to `out`.
template <typename T, typename Key, typename Less>
void mergePiece(std::vector<SortedRun<T, Key>>& runs, std::vector<std::size_t> next,
    const std::vector<std::size_t>& end, T* out, Less less)
{
    for (;;) {
        std::size_t best = runs.size();
        for (std::size_t r = 0; r < runs.size(); ++r) {
            if (next[r] == end[r])
                continue;
            if (best == runs.size() || less(runs[r].order[next[r]].first, runs[best].order[next[best]].first))
                best = r;
        }
        if (best == runs.size())
            return;
        SortedRun<T, Key>& run = runs[best];
        *out++ = std::move(run.items[run.order[next[best]++].second]);
    }
}

} // namespace detail

// The items of runs sorted with `less`, merged into one order as if sorted
// together; of equal keys the earlier run's item comes first. The runs are
// left empty. A large merge runs in pieces on several threads, each piece
// merging and moving its share of every run, and the runs are freed the same
// way: moving each item once is most of what such a merge costs.
template <typename T, typename Key, typename Less>
std::vector<T> mergeRuns(std::vector<SortedRun<T, Key>>& runs, Less less, PartThreads& threads)
{
    constexpr std::size_t itemsPerPiece = 2048;
    constexpr std::size_t maxPieces = 8;
    std::size_t total = 0;
    for (const SortedRun<T, Key>& run : runs)
        total += run.items.size();
    const std::size_t pieces = std::clamp<std::size_t>(total / itemsPerPiece, 1, maxPieces);
    const std::vector<std::vector<std::size_t>> cuts = detail::mergeCuts(runs, pieces, less);
    std::vector<T> merged(total);
    threads.run(static_cast<int>(pieces), [&](int piece) {
        const std::vector<std::size_t>& begin = cuts[static_cast<std::size_t>(piece)];
        std::size_t offset = 0;
        for (std::size_t before : begin)
            offset += before;
        detail::mergePiece(runs, begin, cuts[static_cast<std::size_t>(piece) + 1], merged.data() + offset, less);
    });
    if (pieces > 1)
        threads.run(static_cast<int>(runs.size()), [&](int run) { runs[static_cast<std::size_t>(run)] = {}; });
    runs.clear();
    return merged;
}

} // namespace tf
