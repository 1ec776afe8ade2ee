#pragma once

#include <QString>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace tf {

// A text in plain order (Text::comparePlain), composed once: a sort compares
// each item many times, and composing or scanning both texts at every
// comparison costs more than the comparison itself.
class PlainKey {
public:
    PlainKey() = default;
    explicit PlainKey(const QString& text);

    // Negative, zero or positive, as Text::comparePlain of the two texts.
    int compare(const PlainKey& other) const;

private:
    QString composed_;
    // Below the surrogates, UTF-16 order is code point order.
    bool belowSurrogates_ = true;
};

// Sorts the items by keys made once per item (`keyOf(item)`), compared with
// `less`; stable, and each item is moved once.
template <typename T, typename KeyOf, typename Less>
void sortByKeys(std::vector<T>& items, KeyOf keyOf, Less less)
{
    using Key = decltype(keyOf(items.front()));
    std::vector<std::pair<Key, std::size_t>> keyed;
    keyed.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        keyed.emplace_back(keyOf(items[i]), i);
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) { return less(a.first, b.first); });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (const auto& k : keyed)
        sorted.push_back(std::move(items[k.second]));
    items = std::move(sorted);
}

} // namespace tf
