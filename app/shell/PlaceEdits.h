#pragma once

#include <QtGlobal>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace tf::app::PlaceEdits {

// Takes out the items at these places (ascending), moving only the items
// behind the first of them, each once.
template <class T>
void removeAt(std::vector<T>& items, const std::vector<qsizetype>& places)
{
    if (places.empty()) {
        return;
    }
    auto out = items.begin() + places.front();
    std::size_t next = 0;
    for (auto at = out; at != items.end(); ++at) {
        if (next < places.size() && at - items.begin() == places[next]) {
            ++next;
            continue;
        }
        *out++ = std::move(*at);
    }
    items.erase(out, items.end());
}

// Puts each item at its place (ascending places, counted in the result),
// moving only the items behind the first place.
template <class T>
void insertAt(std::vector<T>& items, std::vector<std::pair<qsizetype, T>> coming)
{
    if (coming.empty()) {
        return;
    }
    const auto first = items.begin() + std::min(coming.front().first, static_cast<qsizetype>(items.size()));
    std::vector<T> tail(std::make_move_iterator(first), std::make_move_iterator(items.end()));
    items.erase(first, items.end());
    items.reserve(items.size() + tail.size() + coming.size());
    auto next = tail.begin();
    for (auto& [place, item] : coming) {
        while (static_cast<qsizetype>(items.size()) < place && next != tail.end()) {
            items.push_back(std::move(*next++));
        }
        items.push_back(std::move(item));
    }
    items.insert(items.end(), std::make_move_iterator(next), std::make_move_iterator(tail.end()));
}

} // namespace tf::app::PlaceEdits
