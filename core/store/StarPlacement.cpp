/*
 * Works out the position keys that keep starred open to-dos together at the top of their list.
 * Both entry points expect the items in position order and only compute a key; storing it is left
 * to the caller. A star change is judged on two views of the list, with the to-do and without it:
 * the first tells where it stands now, the second which neighbours its new key must fall between.
 */
#include "core/store/StarPlacement.h"

#include "core/model/values/FractionalIndex.h"

#include <algorithm>
#include <cstddef>

namespace tf::StarPlacement {

namespace {

// Counts up to the first unstarred item, so a starred one further down is left out: starred,
// unstarred, starred gives 1.
std::size_t leadingStarred(const std::vector<Item>& items)
{
    const auto end = std::find_if(items.begin(), items.end(), [](const Item& i) { return !i.starred; });
    return static_cast<std::size_t>(end - items.begin());
}

std::optional<std::size_t> indexOf(const QString& id, const std::vector<Item>& items)
{
    const auto it = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.id == id; });
    if (it == items.end())
        return std::nullopt;
    return static_cast<std::size_t>(it - items.begin());
}

std::optional<QString> positionAt(const std::vector<Item>& items, std::size_t index)
{
    if (index >= items.size())
        return std::nullopt;
    return items[index].position;
}

std::optional<QString> starSet(const QString& id, const std::vector<Item>& open, const std::vector<Item>& others)
{
    if (open.empty())
        return FractionalIndex::keyBetween(std::nullopt, std::nullopt);
    if (open.front().id == id)
        return std::nullopt;
    // There is a front here: the first open to-do is another one, so it is still among the others.
    return FractionalIndex::keyBetween(std::nullopt, others.front().position);
}

std::optional<QString> starRemoved(const QString& id, const std::vector<Item>& open, const std::vector<Item>& others)
{
    const std::optional<std::size_t> index = indexOf(id, open);
    if (!index || *index >= leadingStarred(open))
        return std::nullopt; // already below the starred ones
    const std::size_t k = leadingStarred(others);
    // Index k is the slot just below the other starred ones. For t, s1 (both starred) and a, k is
    // 1 and t stands at 0, so it moves between s1 and a. Leaving at 0 also keeps k - 1 below from
    // wrapping around.
    if (k == 0 || *index == k)
        return std::nullopt; // already just below the other starred ones
    return positionBetween(others[k - 1].position, positionAt(others, k));
}

} // namespace

QString positionBetween(const std::optional<QString>& lower, const std::optional<QString>& upper)
{
    if (!lower || !upper || *lower < *upper)
        return FractionalIndex::keyBetween(lower, upper);
    return FractionalIndex::keyAfter(lower);
}

std::optional<QString> position(const QString& id, bool starred, const std::vector<Item>& open)
{
    std::vector<Item> others;
    std::copy_if(open.begin(), open.end(), std::back_inserter(others), [&](const Item& i) { return i.id != id; });
    return starred ? starSet(id, open, others) : starRemoved(id, open, others);
}

QString newAtTop(bool starred, const std::vector<Item>& open, const std::optional<QString>& first)
{
    // A starred to-do skips the run and goes before `first`, which may belong to a completed to-do
    // above the open ones.
    const std::size_t run = starred ? 0 : leadingStarred(open);
    if (run == 0)
        return FractionalIndex::keyBetween(std::nullopt, first);
    return positionBetween(open[run - 1].position, positionAt(open, run));
}

} // namespace tf::StarPlacement
