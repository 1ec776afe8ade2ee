/*
 * Keeps a history of changes compactly, as runs in which one actor's changes each depend only on
 * the one before, so that most of a change's header is computed rather than stored. add appends
 * changes and decides whether the last run goes on; the getters find the run and sum small widths
 * and sizes from its nearest step. Hashes may be held only for the heads and the latest changes
 * until a lookup needs older ones, when keepAllHashes works them all out and catchUp indexes them.
 * Const lookups can thus fill members. The walks rely on dependencies having smaller indices than
 * the changes that name them.
 */
#include "crdt/ChangeGraph.h"

#include "crdt/DocumentError.h"

#include <algorithm>
#include <limits>
#include <queue>
#include <unordered_map>

namespace tf::crdt {

namespace {

// The mask is the table size less one, which works as a remainder because catchUp keeps the size a
// power of two.
std::size_t slotOf(const ChangeHash& hash, std::size_t mask)
{
    return ChangeGraph::HashOf{}(hash) & mask;
}

// Steps store their offsets from the run's start in 32 bits; extends ends a run before an offset
// could outgrow that.
constexpr std::uint64_t kMaxOffset = std::numeric_limits<std::uint32_t>::max();

} // namespace

void ChangeGraph::forgetOldHashes(Hasher hasher)
{
    hasher_ = std::move(hasher);
    // Only an empty graph switches to keeping few hashes. Once changes are present the flag stays
    // as it is and just the hasher is replaced.
    allHashes_ = count_ == 0 ? false : allHashes_;
}

// Runs are sorted by their first change and leave no gaps. With first changes 0, 5 and 9, change 7
// finds the run at 9 as the first one past it and steps back to the run at 5. There must be at
// least one run.
std::size_t ChangeGraph::runOf(std::uint32_t change) const
{
    const auto it = std::upper_bound(runs_.begin(), runs_.end(), change,
                                     [](std::uint32_t c, const Run& r) { return c < r.first; });
    return static_cast<std::size_t>(it - runs_.begin()) - 1;
}

std::uint32_t ChangeGraph::runEnd(std::size_t run) const
{
    return run + 1 < runs_.size() ? runs_[run + 1].first : count_;
}

// A byte equal to kWide means the value is in the map. For the first change of a run the byte is
// 0, and its real width is in the run's firstWidth.
std::uint64_t ChangeGraph::widthAfter(std::uint32_t change) const
{
    const std::uint8_t w = widths_[change];
    return w == kWide ? wideWidths_.at(change) : w;
}

std::uint64_t ChangeGraph::sizeOf(std::uint32_t change) const
{
    const std::uint8_t size = sizes_[change];
    return size == kWide ? wideSizes_.at(change) : size;
}

// Gives where the change's ops begin, counted from the run's first byte, and its clock, counted
// from the run's startOp - 1. Division rounds down to the nearest stored step, so fewer than kStep
// changes are added up.
ChangeGraph::Step ChangeGraph::stepOf(std::uint32_t change, const Run& run) const
{
    const std::uint32_t k = change - run.first;
    Step at = steps_[run.stepsAt + k / kStep];
    for (std::uint32_t j = run.first + k / kStep * kStep; j < change; ++j) {
        at.opsOffset += static_cast<std::uint32_t>(sizeOf(j));
        // Uses j + 1 because a step's top already includes its own change, while its opsOffset
        // stops just before that change's bytes.
        at.top += static_cast<std::uint32_t>(widthAfter(j + 1));
    }
    return at;
}

std::uint64_t ChangeGraph::seq(std::uint32_t change) const
{
    const Run& r = runs_[runOf(change)];
    return r.seq + (change - r.first);
}

std::uint64_t ChangeGraph::clock(std::uint32_t change) const
{
    if (change + 1 == count_) {
        return lastClock_; // what the next change most often depends on
    }
    const Run& r = runs_[runOf(change)];
    // In a run starting at op 10 with widths 3 and 2 and no higher clock among its dependencies,
    // the second change has top 5, so its clock is 10 - 1 + 5 = 14.
    return change == r.first ? r.firstClock : r.startOp - 1 + stepOf(change, r).top;
}

std::uint64_t ChangeGraph::startOp(std::uint32_t change) const
{
    const Run& r = runs_[runOf(change)];
    // Inside a run, ops follow on without a gap, so taking the change's width off its top gives
    // its start: 10 + 5 - 2 = 13 for a second change of width 2 after one of width 3.
    return change == r.first ? r.startOp : r.startOp + stepOf(change, r).top - widthAfter(change);
}

ChangeGraph::Deps ChangeGraph::deps(std::uint32_t change) const
{
    const std::size_t run = runOf(change);
    const Run& r = runs_[run];
    // Within a run the single dependency is the change before, so only a run's first change has
    // entries in deps_. These end where the next run's begin.
    if (change != r.first) {
        return Deps(change - 1);
    }
    const std::size_t end = run + 1 < runs_.size() ? runs_[run + 1].depsAt : deps_.size();
    return Deps(std::span(deps_).subspan(r.depsAt, end - r.depsAt));
}

std::span<const std::uint8_t> ChangeGraph::ops(std::uint32_t change) const
{
    const Run& r = runs_[runOf(change)];
    const std::uint64_t begin = r.opsAt + (change == r.first ? 0 : stepOf(change, r).opsOffset);
    return arena_.read(begin, sizeOf(change));
}

OpId ChangeGraph::seedOf(std::uint32_t change) const
{
    const Run& r = runs_[runOf(change)];
    // The seed is the lastObj given to add with the run's first change, and it serves all the
    // later ones of that run. The first change itself starts from the null id.
    return change == r.first ? OpId{} : r.seed;
}

// Must be asked before the change is added: extends compares its dependency with the current
// count_, which add moves on.
OpId ChangeGraph::seedFor(const Change& change) const
{
    return extends(change, clockOf(change)) ? runs_.back().seed : OpId{};
}

Change ChangeGraph::header(std::uint32_t change) const
{
    const Run& r = runs_[runOf(change)];
    const std::uint64_t width = change == r.first ? r.firstWidth : widthAfter(change);
    const auto d = deps(change);
    return {{}, r.actor, seq(change), startOp(change), width, {d.begin(), d.end()}};
}

std::optional<ChangeHash> ChangeGraph::keptHash(std::uint32_t change) const
{
    // While keepAllHashes is filling hashes_, this covers the part done so far, and the other two
    // sources still answer for the rest.
    if (change < hashes_.size()) {
        return hashes_[change];
    }
    if (change + recent_.size() >= count_) {
        // recent_ holds the newest hashes, oldest first. With count_ 100 and 8 kept, change 95 is
        // at 95 + 8 - 100 = 3.
        return recent_[change + recent_.size() - count_];
    }
    // The head of a branch that has long stood still may have dropped out of recent_, but its hash
    // is kept for as long as it is a head.
    for (std::size_t h = 0; h < heads_.size(); ++h) {
        if (heads_[h] == change) {
            return headHashes_[h];
        }
    }
    return std::nullopt;
}

ChangeHash ChangeGraph::hash(std::uint32_t change) const
{
    if (const auto kept = keptHash(change)) {
        return *kept;
    }
    keepAllHashes();
    return hashes_[change];
}

void ChangeGraph::keepAllHashes() const
{
    if (allHashes_) {
        return;
    }
    // The hasher may ask for hashes in turn. Those of earlier changes are already there; any that
    // would start this loop again is stopped here instead of recursing.
    if (rewriting_) {
        throw DocumentError("change hashed before what it depends on");
    }
    // Oldest first: a change's encoding names the hashes of those it depends on, which come
    // before it. What is kept stays put until all are written.
    rewriting_ = true;
    hashes_.clear();
    try {
        for (std::uint32_t i = 0; i < count_; ++i) {
            const auto kept = keptHash(i);
            hashes_.push_back(kept ? *kept : hasher_(i));
        }
    } catch (...) {
        rewriting_ = false;
        // A partial list is dropped so that a later call starts afresh. recent_ is still whole, as
        // it is cleared only after success.
        hashes_.clear();
        throw;
    }
    rewriting_ = false;
    allHashes_ = true;
    recent_.clear();
}

std::optional<std::uint32_t> ChangeGraph::find(const ChangeHash& hash) const
{
    // Tries the few kept hashes first, as a hit there avoids computing the others. A hash that is
    // simply unknown does cause them all to be computed once.
    if (!allHashes_) {
        for (std::size_t h = 0; h < heads_.size(); ++h) {
            if (headHashes_[h] == hash) {
                return heads_[h];
            }
        }
        for (std::size_t back = 1; back <= recent_.size(); ++back) {
            if (recent_[recent_.size() - back] == hash) {
                return static_cast<std::uint32_t>(count_ - back);
            }
        }
        if (count_ == 0) {
            return std::nullopt;
        }
        keepAllHashes();
    }
    catchUp();
    // With no changes there is no table, and the mask below would be meaningless.
    if (byHash_.empty()) {
        return std::nullopt;
    }
    const std::size_t mask = byHash_.size() - 1;
    // The search always ends, because catchUp leaves at least half of the slots empty.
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
    std::vector<std::uint32_t> out;
    if (count_ == 0) {
        return out;
    }
    keepAllHashes();
    // All that share those bytes sit in one probe sequence.
    catchUp();
    const std::size_t mask = byHash_.size() - 1;
    for (std::size_t slot = slotOf(hash, mask); byHash_[slot] != kEmpty; slot = (slot + 1) & mask) {
        const std::uint32_t i = byHash_[slot];
        // Entries from neighbouring slots can lie in the same stretch, so the key itself is
        // compared again. Nothing is removed from the table, so matches come out oldest first.
        if (HashOf{}(hashes_[i]) == HashOf{}(hash)) {
            out.push_back(i);
        }
    }
    return out;
}

std::optional<std::uint32_t> ChangeGraph::find(std::uint32_t actor, std::uint64_t seq) const
{
    if (actor >= byActor_.size() || seq == 0) {
        return std::nullopt;
    }
    const auto& runs = byActor_[actor];
    // Needs the actor's runs in rising order of seq, which holds when its changes are added in
    // that order. With runs from seq 1 and seq 6, seq 4 falls in the first, three places after its
    // start.
    const auto it = std::upper_bound(runs.begin(), runs.end(), seq,
                                     [&](std::uint64_t s, std::uint32_t r) { return s < runs_[r].seq; });
    if (it == runs.begin()) {
        return std::nullopt;
    }
    const std::size_t run = *(it - 1);
    const std::uint64_t at = runs_[run].first + (seq - runs_[run].seq);
    if (at >= runEnd(run)) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(at);
}

std::uint64_t ChangeGraph::lastSeq(std::uint32_t actor) const
{
    if (actor >= byActor_.size() || byActor_[actor].empty()) {
        return 0;
    }
    const std::size_t run = byActor_[actor].back();
    // A last run that begins at seq 6 and covers changes 10 to 13 gives 6 + 4 - 1 = 9.
    return runs_[run].seq + (runEnd(run) - runs_[run].first) - 1;
}

// Expects hashes_ to cover all changes, which both callers see to first.
void ChangeGraph::catchUp() const
{
    if (indexed_ == count_) {
        return;
    }
    // At most half full, so that a search ends soon.
    if (2 * count_ > byHash_.size()) {
        std::size_t size = byHash_.empty() ? 16 : byHash_.size();
        while (2 * count_ > size) {
            size *= 2;
        }
        // A slot depends on the table size, so growing means placing all changes again from 0. The
        // ninth change is the first to outgrow 16 slots, since 18 > 16, and takes the table to 32.
        byHash_.assign(size, kEmpty);
        indexed_ = 0;
    }
    for (; indexed_ < count_; ++indexed_) {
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

// Holds only if everything the run leaves out can be worked out again: same actor, next seq, the
// newest change as sole dependency and ops starting right after its clock. The last two tests keep
// step offsets within 32 bits.
bool ChangeGraph::extends(const Change& change, std::uint64_t clock) const
{
    if (runs_.empty() || change.deps.size() != 1 || change.deps[0] + 1 != count_) {
        return false;
    }
    const Run& r = runs_.back();
    const std::uint32_t last = count_ - 1;
    return change.actor == r.actor && change.seq == r.seq + (last - r.first) + 1 && change.startOp == lastClock_ + 1
           && clock - (r.startOp - 1) <= kMaxOffset && arena_.size() - r.opsAt <= kMaxOffset;
}

void ChangeGraph::keep(PackedBytes& small, std::unordered_map<std::uint32_t, std::uint64_t>& wide,
                       std::uint64_t value)
{
    // The value kWide itself also goes to the map, so the marker byte stays unambiguous. The map
    // is keyed by count_, so this has to run before add increases it.
    if (value < kWide) {
        small.push_back(static_cast<std::uint8_t>(value));
        return;
    }
    small.push_back(kWide);
    wide.emplace(count_, value);
}

// The highest counter reached by the change or anything it depends on: startOp 5 and width 3 give
// 7, but a dependency with clock 9 makes it 9. The dependencies must already be in the graph.
std::uint64_t ChangeGraph::clockOf(const Change& change) const
{
    std::uint64_t clock = change.startOp - 1 + change.width;
    for (auto d : change.deps) {
        clock = std::max(clock, this->clock(d));
    }
    return clock;
}

void ChangeGraph::add(const Change& change, std::span<const std::uint8_t> ops, OpId lastObj)
{
    const std::uint32_t index = count_;
    const std::uint64_t clock = clockOf(change);
    if (extends(change, clock)) {
        const Run& r = runs_.back();
        // The run's first step is stored when the run is made, and one more follows every kStep
        // changes. It must be taken before the new ops are appended, so that the offset marks
        // where they begin.
        if ((index - r.first) % kStep == 0) {
            steps_.push_back({static_cast<std::uint32_t>(clock - (r.startOp - 1)),
                              static_cast<std::uint32_t>(arena_.size() - r.opsAt)});
        }
        keep(widths_, wideWidths_, change.width);
    } else {
        if (change.actor >= byActor_.size()) {
            byActor_.resize(change.actor + 1);
        }
        byActor_[change.actor].push_back(static_cast<std::uint32_t>(runs_.size()));
        // The sizes of arena_, deps_ and steps_ are recorded before they grow, and so become the
        // positions where this run's own entries start.
        runs_.push_back({change.startOp, change.width, clock, arena_.size(), lastObj, index, change.actor,
                         static_cast<std::uint32_t>(change.seq), static_cast<std::uint32_t>(deps_.size()),
                         static_cast<std::uint32_t>(steps_.size())});
        // The cast may cut off a very large distance. That value is not read, since a first change
        // is answered from the run itself and extends refuses to lengthen such a run.
        steps_.push_back({static_cast<std::uint32_t>(clock - (change.startOp - 1)), 0});
        deps_.insert(deps_.end(), change.deps.begin(), change.deps.end());
        keep(widths_, wideWidths_, 0);
    }
    keep(sizes_, wideSizes_, ops.size());
    // Goes backwards so that erasing does not shift the entries still to be visited. heads_ and
    // headHashes_ are parallel and must lose the same position.
    for (std::size_t h = heads_.size(); h-- > 0;) {
        if (std::find(change.deps.begin(), change.deps.end(), heads_[h]) != change.deps.end()) {
            heads_.erase(heads_.begin() + static_cast<std::ptrdiff_t>(h));
            headHashes_.erase(headHashes_.begin() + static_cast<std::ptrdiff_t>(h));
        }
    }
    heads_.push_back(index);
    headHashes_.push_back(change.hash);
    arena_.append(ops);
    ++count_;
    if (allHashes_) {
        hashes_.push_back(change.hash);
    } else {
        recent_.push_back(change.hash);
        if (recent_.size() > kRecent) {
            recent_.pop_front();
        }
    }
    // The two differ after a change on a shorter branch: lastClock_ is that of the newest change,
    // which may lie below the maximum.
    maxClock_ = std::max(maxClock_, clock);
    lastClock_ = clock;
}

Heads ChangeGraph::heads() const
{
    // Sorted in a copy, because headHashes_ must keep the order of heads_.
    Heads out(headHashes_.begin(), headHashes_.end());
    std::sort(out.begin(), out.end());
    return out;
}
// Takes changes from the highest index down. By the time one is taken, all changes that depend on
// it have been handled, so its marks are final. With heads {5}, known {3} and a chain 3, 4, 5, it
// collects 5 and 4, then finds 3 marked as known and stops.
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
        // Known wins when both marks are set, and is passed on to the dependencies, so the
        // ancestors of a known change are not reported.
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
        // Compared by hash, as indices differ between graphs. The walk does not go past a change
        // the other graph has, because its dependencies must be there too.
        if (!seen.emplace(i, true).second || other.find(hash(i))) {
            continue;
        }
        out.push_back(i);
        const auto d = deps(i);
        stack.insert(stack.end(), d.begin(), d.end());
    }
    return out;
}

// Repeatedly takes, among the changes whose picked predecessors are already out, the one with the
// smallest hash. Ties are not settled by index, so the result does not depend on the order in
// which changes arrived.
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
        // A predecessor that was not picked is not waited for. One linked twice, as dependency and
        // as the author's previous change, is counted twice here and released twice below.
        if (const auto p = place(parent)) {
            ++waiting[child];
            children[*p].push_back(static_cast<std::uint32_t>(child));
        }
    };
    for (std::size_t k = 0; k < n; ++k) {
        for (auto d : deps(picked[k])) {
            link(d, k);
        }
        // Keeps an author's changes in order even where the dependencies do not say so. The change
        // with the previous seq must be in the graph, as the result of find is used directly.
        if (const std::uint64_t s = seq(picked[k]); s > 1) {
            link(*find(actor(picked[k]), s - 1), k);
        }
    }
    // Only changes ready together are compared, so a history of one author asks no hash.
    const auto later = [&](std::uint32_t a, std::uint32_t b) { return hash(picked[a]) > hash(picked[b]); };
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
