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

std::vector<bool> ChangeGraph::ancestry(const std::vector<std::uint32_t>& from) const
{
    std::vector<bool> seen(changes_.size(), false);
    std::vector<std::uint32_t> stack;
    for (auto i : from) {
        if (!seen[i]) {
            seen[i] = true;
            stack.push_back(i);
        }
    }
    while (!stack.empty()) {
        const auto i = stack.back();
        stack.pop_back();
        for (auto d : changes_[i].deps) {
            if (!seen[d]) {
                seen[d] = true;
                stack.push_back(d);
            }
        }
    }
    return seen;
}

std::vector<std::uint32_t> ChangeGraph::canonicalOrder(const std::vector<bool>& pick) const
{
    const std::size_t n = changes_.size();
    std::vector<std::uint32_t> waiting(n, 0);
    std::vector<std::vector<std::uint32_t>> children(n);
    const auto link = [&](std::uint32_t parent, std::uint32_t child) {
        if (pick[parent]) {
            ++waiting[child];
            children[parent].push_back(child);
        }
    };
    for (std::uint32_t i = 0; i < n; ++i) {
        if (!pick[i]) {
            continue;
        }
        const Change& c = changes_[i];
        for (auto d : c.deps) {
            link(d, i);
        }
        if (c.seq > 1) {
            link(byActor_[c.actor][c.seq - 2], i);
        }
    }
    const auto later = [&](std::uint32_t a, std::uint32_t b) { return changes_[a].hash > changes_[b].hash; };
    std::priority_queue<std::uint32_t, std::vector<std::uint32_t>, decltype(later)> ready(later);
    for (std::uint32_t i = 0; i < n; ++i) {
        if (pick[i] && waiting[i] == 0) {
            ready.push(i);
        }
    }
    std::vector<std::uint32_t> order;
    while (!ready.empty()) {
        const auto i = ready.top();
        ready.pop();
        order.push_back(i);
        for (auto c : children[i]) {
            if (--waiting[c] == 0) {
                ready.push(c);
            }
        }
    }
    return order;
}

} // namespace tf::crdt
