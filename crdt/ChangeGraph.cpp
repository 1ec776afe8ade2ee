#include "crdt/ChangeGraph.h"

#include <algorithm>
#include <queue>
#include <unordered_map>

namespace tf::crdt {

namespace {

std::size_t slotOf(const ChangeHash& hash, std::size_t mask)
{
    return ChangeGraph::HashOf{}(hash) & mask;
}

} // namespace

std::span<const std::uint32_t> ChangeGraph::deps(std::uint32_t change) const
{
    const std::size_t end = change + 1 < entries_.size() ? entries_[change + 1].depsAt : deps_.size();
    return std::span(deps_).subspan(entries_[change].depsAt, end - entries_[change].depsAt);
}

std::span<const std::uint8_t> ChangeGraph::ops(std::uint32_t change) const
{
    const std::size_t end = change + 1 < entries_.size() ? entries_[change + 1].opsAt : arena_.size();
    return std::span(arena_).subspan(entries_[change].opsAt, end - entries_[change].opsAt);
}

Change ChangeGraph::header(std::uint32_t change) const
{
    const Entry& e = entries_[change];
    const auto d = deps(change);
    return {hashes_[change], e.actor, e.seq, e.startOp, e.width, {d.begin(), d.end()}};
}

std::optional<std::uint32_t> ChangeGraph::find(const ChangeHash& hash) const
{
    catchUp();
    if (byHash_.empty()) {
        return std::nullopt;
    }
    const std::size_t mask = byHash_.size() - 1;
    for (std::size_t slot = slotOf(hash, mask);; slot = (slot + 1) & mask) {
        const std::uint32_t i = byHash_[slot];
        if (i == kEmpty) {
            return std::nullopt;
        }
        if (hashes_[i] == hash) {
            return i;
        }
    }
}

std::vector<std::uint32_t> ChangeGraph::findPrefix(const ChangeHash& hash) const
{
    // All that share those bytes sit in one probe sequence.
    catchUp();
    std::vector<std::uint32_t> out;
    if (byHash_.empty()) {
        return out;
    }
    const std::size_t mask = byHash_.size() - 1;
    for (std::size_t slot = slotOf(hash, mask); byHash_[slot] != kEmpty; slot = (slot + 1) & mask) {
        const std::uint32_t i = byHash_[slot];
        if (HashOf{}(hashes_[i]) == HashOf{}(hash)) {
            out.push_back(i);
        }
    }
    return out;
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

void ChangeGraph::catchUp() const
{
    if (indexed_ == entries_.size()) {
        return;
    }
    // At most half full, so that a search ends soon.
    if (2 * entries_.size() > byHash_.size()) {
        std::size_t size = byHash_.empty() ? 16 : byHash_.size();
        while (2 * entries_.size() > size) {
            size *= 2;
        }
        byHash_.assign(size, kEmpty);
        indexed_ = 0;
    }
    for (; indexed_ < entries_.size(); ++indexed_) {
        index(indexed_);
    }
}

void ChangeGraph::index(std::uint32_t change) const
{
    const std::size_t mask = byHash_.size() - 1;
    std::size_t slot = slotOf(hashes_[change], mask);
    while (byHash_[slot] != kEmpty) {
        slot = (slot + 1) & mask;
    }
    byHash_[slot] = change;
}

void ChangeGraph::add(const Change& change, std::span<const std::uint8_t> ops)
{
    const auto index = static_cast<std::uint32_t>(entries_.size());
    std::uint64_t clock = change.startOp - 1 + change.width;
    for (auto d : change.deps) {
        clock = std::max(clock, entries_[d].clock);
    }
    std::erase_if(heads_, [&](std::uint32_t h) {
        return std::find(change.deps.begin(), change.deps.end(), h) != change.deps.end();
    });
    heads_.push_back(index);
    if (change.actor >= byActor_.size()) {
        byActor_.resize(change.actor + 1);
    }
    byActor_[change.actor].push_back(index);
    entries_.push_back({change.startOp, change.width, clock, arena_.size(), change.actor,
                        static_cast<std::uint32_t>(change.seq), static_cast<std::uint32_t>(deps_.size())});
    deps_.insert(deps_.end(), change.deps.begin(), change.deps.end());
    arena_.insert(arena_.end(), ops.begin(), ops.end());
    hashes_.push_back(change.hash);
    maxClock_ = std::max(maxClock_, clock);
}

Heads ChangeGraph::heads() const
{
    Heads out;
    for (auto i : headIndices()) {
        out.push_back(hashes_[i]);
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
        for (auto d : deps(i)) {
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
        if (!seen.emplace(i, true).second || other.find(hashes_[i])) {
            continue;
        }
        out.push_back(i);
        const auto d = deps(i);
        stack.insert(stack.end(), d.begin(), d.end());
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
        const Entry& e = entries_[picked[k]];
        for (auto d : deps(picked[k])) {
            link(d, k);
        }
        if (e.seq > 1) {
            link(byActor_[e.actor][e.seq - 2], k);
        }
    }
    const auto later = [&](std::uint32_t a, std::uint32_t b) { return hashes_[picked[a]] > hashes_[picked[b]]; };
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
