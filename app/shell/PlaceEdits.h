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
// moving only the items behind the first place, each once: from the back,
// each lands where it ends.
template <class T>
void insertAt(std::vector<T>& items, std::vector<std::pair<qsizetype, T>> coming)
{
    if (coming.empty()) {
        return;
    }
    const auto count = static_cast<qsizetype>(items.size());
    const auto added = static_cast<qsizetype>(coming.size());
    qsizetype read = count - 1;
    qsizetype next = added - 1;
    const auto comesAt = [&](qsizetype at) { return next >= 0 && (read < 0 || coming[static_cast<std::size_t>(next)].first >= at); };
    const auto take = [&](qsizetype at) -> T&& {
        return comesAt(at) ? std::move(coming[static_cast<std::size_t>(next--)].second)
                           : std::move(items[static_cast<std::size_t>(read--)]);
    };
    // The last places are new: what fills them is gathered, then appended.
    std::vector<T> end;
    end.reserve(coming.size());
    for (qsizetype at = count + added - 1; at >= count; --at) {
        end.push_back(take(at));
    }
    items.reserve(items.size() + end.size());
    items.insert(items.end(), std::make_move_iterator(end.rbegin()), std::make_move_iterator(end.rend()));
    for (qsizetype at = count - 1; next >= 0; --at) {
        items[static_cast<std::size_t>(at)] = take(at);
    }
}

// Takes out the items at `removed` (ascending, counted before) and puts in
// the coming ones (ascending, counted after), as removeAt then insertAt do.
// When as many come as go (a to-do moved), only the items between the first
// and the last place edited move, each once, and the rest are not touched.
template <class T>
void replaceAt(std::vector<T>& items, const std::vector<qsizetype>& removed, std::vector<std::pair<qsizetype, T>> coming)
{
    if (removed.empty() || removed.size() != coming.size()) {
        removeAt(items, removed);
        insertAt(items, std::move(coming));
        return;
    }
    const auto base = items.begin();
    if (removed.size() == 1) {
        const qsizetype from = removed.front();
        const qsizetype to = coming.front().first;
        if (from < to) {
            std::move(base + from + 1, base + to + 1, base + from);
        } else if (to < from) {
            std::move_backward(base + to, base + from, base + from + 1);
        }
        items[static_cast<std::size_t>(to)] = std::move(coming.front().second);
        return;
    }
    const qsizetype low = std::min(removed.front(), coming.front().first);
    const qsizetype high = std::max(removed.back(), coming.back().first) + 1;
    std::vector<T> kept;
    kept.reserve(static_cast<std::size_t>(high - low));
    std::size_t next = 0;
    for (qsizetype at = low; at < high; ++at) {
        if (next < removed.size() && removed[next] == at) {
            ++next;
            continue;
        }
        kept.push_back(std::move(items[static_cast<std::size_t>(at)]));
    }
    auto keptNext = kept.begin();
    auto comingNext = coming.begin();
    for (qsizetype at = low; at < high; ++at) {
        items[static_cast<std::size_t>(at)]
            = comingNext != coming.end() && comingNext->first == at ? std::move((comingNext++)->second) : std::move(*keptNext++);
    }
}

} // namespace tf::app::PlaceEdits
