#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tf::kit {

// The ordered difference between two lists of row keys, without move
// detection: the fewest removals and insertions that turn the old keys into
// the new ones. A row whose key stays but whose place changes is removed and
// inserted. Applied as a table does — remove the removals (old offsets),
// then insert the insertions (new offsets) in ascending order — it yields
// the new keys exactly.
struct RowDiff {
    std::vector<int> removals;   // offsets into the old keys, ascending
    std::vector<int> insertions; // offsets into the new keys, ascending

    static RowDiff between(const QStringList& oldKeys, const QStringList& newKeys);

    bool isEmpty() const { return removals.empty() && insertions.empty(); }

    // Applies the difference to `old`, taking inserted elements from `now`.
    template<typename T>
    std::vector<T> apply(const std::vector<T>& old, const std::vector<T>& now) const
    {
        std::vector<T> out;
        out.reserve(now.size());
        std::size_t r = 0;
        for (std::size_t i = 0; i < old.size(); ++i) {
            if (r < removals.size() && static_cast<std::size_t>(removals[r]) == i) {
                ++r;
                continue;
            }
            out.push_back(old[i]);
        }
        for (int at : insertions) {
            out.insert(out.begin() + at, now[static_cast<std::size_t>(at)]);
        }
        return out;
    }
};

} // namespace tf::kit
