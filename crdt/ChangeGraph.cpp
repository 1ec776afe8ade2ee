#include "crdt/ChangeGraph.h"

#include <algorithm>
#include <queue>

namespace tf::crdt {

std::optional<std::uint32_t> ChangeGraph::find(const ChangeHash& hash) const
{
    const auto it = byHash_.find(hash);
    if (it == byHash_.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::optional<std::uint32_t> ChangeGraph::find(std::uint32_t actor, std::uint64_t seq) const
{
    if (actor >= byActor_.size() || seq == 0 || seq > byActor_[actor].size()) {
        return std::nullopt;
    }
    return byActor_[actor][seq - 1];
}

std::uint64_t ChangeGraph::lastSeq(std::uint32_t actor) const
{
    return actor < byActor_.size() ? byActor_[actor].size() : 0;
}

void ChangeGraph::add(Change change)
{
    const auto index = static_cast<std::uint32_t>(changes_.size());
    std::uint64_t clock = change.startOp - 1 + change.width;
    for (auto d : change.deps) {
        clock = std::max(clock, clocks_[d]);
    }
    std::erase_if(heads_, [&](std::uint32_t h) {
        return std::find(change.deps.begin(), change.deps.end(), h) != change.deps.end();
    });
    heads_.push_back(index);
    if (change.actor >= byActor_.size()) {
        byActor_.resize(change.actor + 1);
    }
    byActor_[change.actor].push_back(index);
    byHash_.emplace(change.hash, index);
    clocks_.push_back(clock);
    maxClock_ = std::max(maxClock_, clock);
    changes_.push_back(std::move(change));
}

Heads ChangeGraph::heads() const
{
    Heads out;
    for (auto i : headIndices()) {
        out.push_back(changes_[i].hash);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::uint32_t> ChangeGraph::missingFrom(const std::vector<std::uint32_t>& known) const
{
    constexpr std::uint8_t kFromHeads = 1, kKnown = 2;
    std::unordered_map<std::uint32_t, std::uint8_t> reached;
    std::priority_queue<std::uint32_t> queue;
    std::size_t open = 0; // queued and reached from the heads only
    const auto reach = [&](std::uint32_t i, std::uint8_t how) {
        const auto [it, fresh] = reached.try_emplace(i, 0);
        const std::uint8_t before = it->second;
        it->second |= how;
        if (fresh) {
            queue.push(i);
        }
        if (before != kFromHeads && it->second == kFromHeads) {
            ++open;
        } else if (before == kFromHeads && it->second != kFromHeads) {
            --open;
        }
    };
    for (auto k : known) {
        reach(k, kKnown);
    }
    for (auto h : heads_) {
        reach(h, kFromHeads);
    }
    std::vector<std::uint32_t> missing;
    while (open > 0) {
        const std::uint32_t i = queue.top();
        queue.pop();
        const std::uint8_t how = reached[i] == kFromHeads ? kFromHeads : kKnown;
        if (how == kFromHeads) {
            --open;
            missing.push_back(i);
        }
        for (auto d : changes_[i].deps) {
            reach(d, how);
        }
    }
    return canonicalOrder(std::move(missing));
}

std::vector<std::uint32_t> ChangeGraph::unknownTo(const ChangeGraph& other) const
{
    std::vector<std::uint32_t> out;
    std::unordered_map<std::uint32_t, bool> seen;
    std::vector<std::uint32_t> stack(heads_.begin(), heads_.end());
    while (!stack.empty()) {
        const std::uint32_t i = stack.back();
        stack.pop_back();
        if (!seen.emplace(i, true).second || other.find(changes_[i].hash)) {
            continue;
        }
        out.push_back(i);
        stack.insert(stack.end(), changes_[i].deps.begin(), changes_[i].deps.end());
    }
    return out;
}

std::vector<std::uint32_t> ChangeGraph::canonicalOrder(std::vector<std::uint32_t> picked) const
{
    std::sort(picked.begin(), picked.end());
    const std::size_t n = picked.size();
    const auto place = [&](std::uint32_t change) -> std::optional<std::size_t> {
        const auto it = std::lower_bound(picked.begin(), picked.end(), change);
        if (it == picked.end() || *it != change) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(it - picked.begin());
    };
    std::vector<std::uint32_t> waiting(n, 0);
    std::vector<std::vector<std::uint32_t>> children(n);
    const auto link = [&](std::uint32_t parent, std::size_t child) {
        if (const auto p = place(parent)) {
            ++waiting[child];
            children[*p].push_back(static_cast<std::uint32_t>(child));
        }
    };
    for (std::size_t k = 0; k < n; ++k) {
        const Change& c = changes_[picked[k]];
        for (auto d : c.deps) {
            link(d, k);
        }
        if (c.seq > 1) {
            link(byActor_[c.actor][c.seq - 2], k);
        }
    }
    const auto later = [&](std::uint32_t a, std::uint32_t b) { return changes_[picked[a]].hash > changes_[picked[b]].hash; };
    std::priority_queue<std::uint32_t, std::vector<std::uint32_t>, decltype(later)> ready(later);
    for (std::uint32_t k = 0; k < n; ++k) {
        if (waiting[k] == 0) {
            ready.push(k);
        }
    }
    std::vector<std::uint32_t> order;
    order.reserve(n);
    while (!ready.empty()) {
        const auto k = ready.top();
        ready.pop();
        order.push_back(picked[k]);
        for (auto c : children[k]) {
            if (--waiting[c] == 0) {
                ready.push(c);
            }
        }
    }
    return order;
}

} // namespace tf::crdt
