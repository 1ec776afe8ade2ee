#include "kit/tables/RowDiff.h"

#include <algorithm>

namespace tf::kit {

namespace {

// Myers' difference of a[lo..] and b[lo..] up to their common tail: the
// shortest edit script, recovered from the furthest-reaching paths kept for
// every edit count. The lists the tables diff are short once the shared head
// and tail are cut, so the kept paths stay small.
void shortestEdit(const QStringList& a, const QStringList& b, int lo, int aEnd, int bEnd, RowDiff& out)
{
    const int n = aEnd - lo;
    const int m = bEnd - lo;
    const int max = n + m;
    if (max == 0) {
        return;
    }
    const auto same = [&](int x, int y) { return a[lo + x] == b[lo + y]; };
    // trace[d] holds the furthest x per diagonal k in −(d−1)…d−1 as the
    // search left edit count d − 1.
    std::vector<std::vector<int>> trace;
    std::vector<int> v(static_cast<std::size_t>(2 * max + 3), 0);
    const int offset = max + 1;
    int found = -1;
    for (int d = 0; d <= max && found < 0; ++d) {
        std::vector<int> kept;
        if (d > 0) {
            kept.assign(v.begin() + offset - (d - 1), v.begin() + offset + d);
        }
        trace.push_back(std::move(kept));
        for (int k = -d; k <= d; k += 2) {
            int x;
            if (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1])) {
                x = v[offset + k + 1];
            } else {
                x = v[offset + k - 1] + 1;
            }
            int y = x - k;
            while (x < n && y < m && same(x, y)) {
                ++x;
                ++y;
            }
            v[offset + k] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
    }
    // Walk back from the end, one edit per step.
    int x = n;
    int y = m;
    std::vector<int> removals;
    std::vector<int> insertions;
    for (int d = found; d > 0; --d) {
        const std::vector<int>& prev = trace[static_cast<std::size_t>(d)];
        const auto at = [&](int k) { return prev[static_cast<std::size_t>(k + (d - 1))]; };
        const int k = x - y;
        const bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
        const int prevK = down ? k + 1 : k - 1;
        const int prevX = at(prevK);
        const int prevY = prevX - prevK;
        // Back along the snake of equal keys to the edit that started it.
        while (x > prevX && y > prevY) {
            --x;
            --y;
        }
        if (down) {
            insertions.push_back(lo + prevY);
        } else {
            removals.push_back(lo + prevX);
        }
        x = prevX;
        y = prevY;
    }
    out.removals.insert(out.removals.end(), removals.rbegin(), removals.rend());
    out.insertions.insert(out.insertions.end(), insertions.rbegin(), insertions.rend());
}

} // namespace

RowDiff RowDiff::between(const QStringList& oldKeys, const QStringList& newKeys)
{
    RowDiff diff;
    const int n = static_cast<int>(oldKeys.size());
    const int m = static_cast<int>(newKeys.size());
    int head = 0;
    while (head < n && head < m && oldKeys[head] == newKeys[head]) {
        ++head;
    }
    int oldEnd = n;
    int newEnd = m;
    while (oldEnd > head && newEnd > head && oldKeys[oldEnd - 1] == newKeys[newEnd - 1]) {
        --oldEnd;
        --newEnd;
    }
    shortestEdit(oldKeys, newKeys, head, oldEnd, newEnd, diff);
    return diff;
}

} // namespace tf::kit
