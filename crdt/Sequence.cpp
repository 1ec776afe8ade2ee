/*
 * Keeps the elements of a list in document order, hidden ones included, and places concurrent
 * inserts by comparing ids. Elements with consecutive ids form runs, runs are dealt into chunks,
 * and a chunk stores payloads for its visible elements only. An id is found through the run found
 * last or the index of run starts; a position is found by moving a cursor chunk that keeps the
 * totals before it. Inserting and hiding must keep runs, payloads, index and totals in step. Const
 * look-ups write the cursor and the caches too.
 */
#include "crdt/Sequence.h"

#include "crdt/DocumentError.h"

#include <algorithm>

namespace tf::crdt {

namespace {

// Scans inside a chunk are linear, so these bounds keep them short. An insert that crosses either
// splits the chunk into pieces of at most 32 runs and 2048 payloads.
constexpr std::size_t kMaxRuns = 64;
constexpr std::size_t kMaxPayloads = 4096;
constexpr std::uint64_t kMaxRunLength = (std::uint64_t{1} << 31) - 1;

} // namespace

Sequence::Sequence(const std::vector<ActorId>& actors) : actors_(actors)
{
    // Only a lone chunk may be empty: splitting and assign add another only when a run waits for
    // it, so insert can read the next chunk's first run unchecked.
    chunks_.push_back(std::make_unique<Chunk>());
}

bool Sequence::greater(OpId a, OpId b) const
{
    if (a.counter != b.counter) {
        return a.counter > b.counter;
    }
    // On equal counters the actor ids decide, not their positions in the table, so the order does
    // not depend on how the actors were listed.
    return actors_[a.actor] > actors_[b.actor];
}

// Builds the index in one go after assign; afterwards each change to the runs updates its own
// entries. Sorting is needed because chunks hold runs in document order.
void Sequence::index() const
{
    if (!unindexed_) {
        return;
    }
    std::vector<KeyIndex<Chunk*>::Entry> starts;
    starts.reserve(runs_);
    for (const auto& chunk : chunks_) {
        for (const Run& run : chunk->runs) {
            starts.push_back({indexKey(run.at(0)), chunk.get()});
        }
    }
    std::sort(starts.begin(), starts.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    runStarts_.assign(std::move(starts));
    unindexed_ = false;
}

Sequence::Place Sequence::find(OpId id) const
{
    // Typing names the element typed last, which is usually in the run found last. The chunk
    // may have gone since; a chunk at the same place that holds the element there is right.
    if (lastChunk_ < chunks_.size() && chunks_[lastChunk_].get() == lastFound_.chunk
        && lastFound_.run < lastFound_.chunk->runs.size()) {
        const Run& run = lastFound_.chunk->runs[lastFound_.run];
        if (run.actor == id.actor && run.counter <= id.counter && id.counter - run.counter < run.length) {
            return {lastFound_.chunk, lastFound_.run, id.counter - run.counter};
        }
    }
    index();
    // Only the last start at or before id can be its run. Keys hold the actor above 43 bits of
    // counter, so that entry may belong to another actor, or its run may end before id.
    if (const auto* it = runStarts_.atOrBefore(indexKey(id))) {
        if ((it->key >> 43) == id.actor) {
            Chunk* chunk = it->value;
            const std::uint64_t start = it->key & OpId::kMaxCounter;
            for (std::size_t r = 0; r < chunk->runs.size(); ++r) {
                const Run& run = chunk->runs[r];
                if (run.actor == id.actor && run.counter == start) {
                    if (id.counter - start < run.length) {
                        lastChunk_ = indexOf(*chunk);
                        lastFound_ = {chunk, r, 0};
                        return {chunk, r, id.counter - start};
                    }
                    break;
                }
            }
        }
    }
    throw DocumentError("element index out of step");
}

std::uint32_t Sequence::indexOf(const Chunk& chunk) const
{
    // A chunk's index is a hint, trusted only if the chunk stands there. Otherwise everything from
    // staleFrom_ on is renumbered, so splits in a row can share one pass.
    if (chunk.index >= chunks_.size() || chunks_[chunk.index].get() != &chunk) {
        for (std::size_t i = staleFrom_; i < chunks_.size(); ++i) {
            chunks_[i]->index = static_cast<std::uint32_t>(i);
        }
        staleFrom_ = chunks_.size();
    }
    return chunk.index;
}

// Hidden runs add nothing: after runs of 3 visible and 2 hidden elements, the next run's payloads
// start at 3.
std::size_t Sequence::payloadOffset(const Chunk& chunk, std::size_t run) const
{
    std::size_t at = 0;
    for (std::size_t r = 0; r < run; ++r) {
        at += chunk.runs[r].visible ? chunk.runs[r].length : 0;
    }
    return at;
}

// The offset must lie strictly inside the run, or an empty run would result. Payloads stay put,
// since both halves keep their order and visibility. References into chunk.runs do not survive.
std::size_t Sequence::cut(Chunk& chunk, std::size_t r, std::uint64_t offset)
{
    Run tail = chunk.runs[r];
    tail.counter += offset;
    tail.length = static_cast<std::uint32_t>(tail.length - offset);
    chunk.runs[r].length = static_cast<std::uint32_t>(offset);
    chunk.runs.insert(chunk.runs.begin() + static_cast<std::ptrdiff_t>(r + 1), tail);
    runStarts_.set(indexKey(tail.at(0)), &chunk);
    ++runs_;
    return r + 1;
}

void Sequence::insert(OpId ref, OpId first, std::span<const std::uint32_t> payloads)
{
    // Runs hold at most kMaxRunLength elements; each further piece follows the one before.
    while (payloads.size() > kMaxRunLength) {
        insert(ref, first, payloads.first(kMaxRunLength));
        ref = {first.counter + kMaxRunLength - 1, first.actor};
        first.counter += kMaxRunLength;
        payloads = payloads.subspan(kMaxRunLength);
    }
    index();
    std::uint32_t c = 0;
    std::size_t r = 0;
    if (!ref.isNull()) {
        const Place at = find(ref);
        c = indexOf(*at.chunk);
        r = at.run + 1;
        const Run& run = at.chunk->runs[at.run];
        // Inside a run the next element is ref's own successor: the new one goes before it
        // unless that successor has the higher id.
        if (at.offset + 1 < run.length && !greater(run.at(at.offset + 1), first)) {
            // With a run 5..9, ref 5 and new counter 12, the successor 6 is lower, so the run
            // becomes 5 and 6..9 with the new element between. If the successor is higher, the
            // rest of the run stays ahead, and r is already past it.
            r = cut(*at.chunk, at.run, at.offset + 1);
        }
    }
    // Skip what was inserted after ref with a higher id, and everything after those: the
    // elements of a run count up, so the run's first id decides for all of it.
    const std::uint32_t startChunk = c;
    const std::size_t startRun = r;
    for (;;) {
        const auto& runs = chunks_[c]->runs;
        while (r < runs.size() && greater(runs[r].at(0), first)) {
            ++r;
        }
        // The next chunk is entered only if its first run must be skipped too; otherwise the place
        // stays at this chunk's end, where the run before can still be continued.
        if (r < runs.size() || c + 1 == chunks_.size() || !greater(chunks_[c + 1]->runs.front().at(0), first)) {
            break;
        }
        ++c;
        r = 0;
    }
    Chunk& chunk = *chunks_[c];
    if (c == startChunk && r == startRun && r > 0) {
        // Typing on: the new elements continue the run they follow.
        Run& before = chunk.runs[r - 1];
        if (before.visible && before.actor == first.actor && before.counter + before.length == first.counter
            && before.length + payloads.size() <= kMaxRunLength) {
            // Taken before the run grows, since payloadOffset counts its length: the new payloads
            // go right behind the old ones.
            const std::size_t p = payloadOffset(chunk, r);
            before.length = static_cast<std::uint32_t>(before.length + payloads.size());
            remember(c, r - 1);
            addVisible(c, p, first, payloads);
            return;
        }
    }
    const std::size_t p = payloadOffset(chunk, r);
    chunk.runs.insert(chunk.runs.begin() + static_cast<std::ptrdiff_t>(r),
                      Run{first.counter, first.actor, static_cast<std::uint32_t>(payloads.size()), 1});
    runStarts_.set(indexKey(first), &chunk);
    ++runs_;
    remember(c, r);
    addVisible(c, p, first, payloads);
}

void Sequence::remember(std::uint32_t c, std::size_t run) const
{
    lastChunk_ = c;
    lastFound_ = {chunks_[c].get(), run, 0};
}

// The runs must already cover the new elements, because a split deals payloads out by run length.
// The cursor's totals change only for a chunk before it.
void Sequence::addVisible(std::uint32_t c, std::size_t p, OpId first, std::span<const std::uint32_t> payloads)
{
    Chunk& chunk = *chunks_[c];
    chunk.payloads.insert(p, payloads);
    inserted_.add(first, payloads.size());
    chunk.visible += static_cast<std::uint32_t>(payloads.size());
    chunk.size += payloads.size();
    visible_ += payloads.size();
    if (c < cursorChunk_) {
        cursorVisible_ += payloads.size();
        cursorSize_ += payloads.size();
    }
    splitIfLarge(c);
}

// The totals are added to, not reset, so this is for a newly built sequence. A throw can leave it
// partly filled.
void Sequence::assign(std::span<const SavedRun> runs, std::size_t shown, const PayloadSource& payloads)
{
    // Chunks are filled half, as splitting leaves them; the index of run starts waits for the
    // first look-up (index), and the sets of ids are built from one sorted list.
    std::vector<std::pair<OpId, std::uint64_t>> all, hidden;
    all.reserve(runs.size());
    chunks_.clear();
    chunks_.push_back(std::make_unique<Chunk>());
    // A chunk's payloads are one stretch of the saved ones, put in when the chunk is full.
    std::size_t p = 0, filled = 0;
    const auto fill = [&](Chunk& chunk) {
        chunk.payloads.reserve(p - filled);
        payloads(chunk.payloads, p - filled);
        filled = p;
    };
    for (const auto& run : runs) {
        // The run's last counter must be in range, and a visible run may not need more payloads
        // than remain. That keeps p at or below shown, so the subtraction cannot wrap.
        if (run.count == 0 || run.count > kMaxRunLength || run.first.isNull()
            || run.first.counter + run.count - 1 > OpId::kMaxCounter || (run.visible && run.count > shown - p)) {
            throw DocumentError("invalid run");
        }
        all.emplace_back(run.first, run.count);
        if (!run.visible) {
            hidden.emplace_back(run.first, run.count);
        }
        for (std::uint64_t done = 0; done < run.count;) {
            Chunk* chunk = chunks_.back().get();
            // A run goes on in the next chunk when this one is full: 5000 visible elements
            // starting in an empty chunk become 2048, 2048 and 904. Hidden runs are not cut.
            if (chunk->runs.size() == kMaxRuns / 2 || (run.visible && chunk->visible == kMaxPayloads / 2)) {
                fill(*chunk);
                chunks_.push_back(std::make_unique<Chunk>());
                chunks_.back()->index = chunk->index + 1;
                continue;
            }
            const std::uint64_t n =
                run.visible ? std::min<std::uint64_t>(run.count - done, kMaxPayloads / 2 - chunk->visible)
                            : run.count - done;
            chunk->runs.push_back({run.first.counter + done, run.first.actor, static_cast<std::uint32_t>(n),
                                   run.visible ? 1u : 0u});
            if (run.visible) {
                chunk->visible += static_cast<std::uint32_t>(n);
                p += n;
                visible_ += n;
            }
            chunk->size += n;
            ++runs_;
            done += n;
        }
    }
    fill(*chunks_.back());
    if (p != shown) {
        throw DocumentError("invalid run");
    }
    if (!inserted_.assign(std::move(all)) || !hidden_.assign(std::move(hidden))) {
        throw DocumentError("element listed twice");
    }
    unindexed_ = true;
    // Each chunk was numbered as it was added, so none is stale.
    staleFrom_ = chunks_.size();
}

void Sequence::splitIfLarge(std::uint32_t c)
{
    Chunk& chunk = *chunks_[c];
    if (chunk.runs.size() <= kMaxRuns && chunk.payloads.size() <= kMaxPayloads) {
        return;
    }
    // Deal the runs out to pieces of half the bound each, cutting a run where its payloads
    // would overflow a piece.
    std::vector<Run> runs = std::move(chunk.runs);
    const Payloads payloads = std::move(chunk.payloads);
    std::vector<std::unique_ptr<Chunk>> pieces;
    pieces.push_back(std::make_unique<Chunk>());
    std::size_t p = 0;
    for (std::size_t i = 0; i < runs.size();) {
        Chunk* piece = pieces.back().get();
        Run run = runs[i];
        if (piece->runs.size() == kMaxRuns / 2
            || (run.visible && piece->payloads.size() == kMaxPayloads / 2)) {
            pieces.push_back(std::make_unique<Chunk>());
            continue;
        }
        // The run gives this piece what fits and stays at i with the rest: a single visible run of
        // 4097 ends as 2048, 2048 and 1.
        if (run.visible && piece->payloads.size() + run.length > kMaxPayloads / 2) {
            const auto room = static_cast<std::uint32_t>(kMaxPayloads / 2 - piece->payloads.size());
            runs[i].counter += room;
            runs[i].length -= room;
            run.length = room;
            ++runs_;
        } else {
            ++i;
        }
        piece->runs.push_back(run);
        piece->size += run.length;
        if (run.visible) {
            piece->payloads.append(payloads, p, run.length);
            piece->visible += run.length;
            p += run.length;
        }
        runStarts_.set(indexKey(run.at(0)), piece);
    }
    const auto added = static_cast<std::uint32_t>(pieces.size() - 1);
    // This frees the old chunk: no reference to it may be used from here on.
    chunks_[c] = std::move(pieces.front());
    chunks_.insert(chunks_.begin() + c + 1, std::make_move_iterator(pieces.begin() + 1),
                   std::make_move_iterator(pieces.end()));
    for (std::size_t i = c; i <= c + added; ++i) {
        chunks_[i]->index = static_cast<std::uint32_t>(i);
    }
    if (added > 0) {
        staleFrom_ = std::min<std::size_t>(staleFrom_, c + added + 1);
    }
    // The cursor's chunk has moved, but the totals before it hold, as the pieces contain the same
    // elements.
    if (c < cursorChunk_) {
        cursorChunk_ += added;
    }
}

void Sequence::hide(OpId first, std::uint64_t count)
{
    // Only stretches not yet hidden are visited, so hiding an element twice changes nothing more.
    // Adding to hidden_ first would leave no gaps to visit.
    hidden_.forEachGap(first, count, [&](OpId from, std::uint64_t n) { hideStretch(from, n); });
    hidden_.add(first, count);
}

void Sequence::hideStretch(OpId first, std::uint64_t count)
{
    // Inserts may have spread consecutive ids over several runs and chunks, so each pass handles
    // what one run holds.
    while (count > 0) {
        Place at = find(first);
        Chunk& chunk = *at.chunk;
        const std::uint64_t n = std::min<std::uint64_t>(count, chunk.runs[at.run].length - at.offset);
        if (chunk.runs[at.run].visible) {
            // Hiding 13..15 in a run 10..19 cuts at offset 3, then cuts the tail after 3 elements,
            // leaving 10..12, 13..15 and 16..19.
            std::size_t r = at.run;
            if (at.offset > 0) {
                r = cut(chunk, r, at.offset);
            }
            if (n < chunk.runs[r].length) {
                cut(chunk, r, n);
            }
            const std::size_t p = payloadOffset(chunk, r);
            chunk.payloads.erase(p, n);
            chunk.runs[r].visible = 0;
            chunk.visible -= static_cast<std::uint32_t>(n);
            visible_ -= n;
            // The size totals stay, since hidden elements still count in ordinals.
            if (indexOf(chunk) < cursorChunk_) {
                cursorVisible_ -= n;
            }
            mergeHidden(chunk, r);
        }
        first.counter += n;
        count -= n;
    }
}

// Hidden neighbours with consecutive ids become one run again, so tombstones stay compact.
void Sequence::mergeHidden(Chunk& chunk, std::size_t r)
{
    const auto joins = [&](std::size_t a) {
        const Run& x = chunk.runs[a];
        const Run& y = chunk.runs[a + 1];
        return !x.visible && !y.visible && x.actor == y.actor && x.counter + x.length == y.counter
               && std::uint64_t{x.length} + y.length <= kMaxRunLength;
    };
    const auto join = [&](std::size_t a) {
        runStarts_.erase(indexKey(chunk.runs[a + 1].at(0)));
        --runs_;
        chunk.runs[a].length += chunk.runs[a + 1].length;
        chunk.runs.erase(chunk.runs.begin() + static_cast<std::ptrdiff_t>(a + 1));
    };
    // The right neighbour goes first: joining the left one removes run r, and r would then name
    // another run.
    if (r + 1 < chunk.runs.size() && joins(r)) {
        join(r);
    }
    if (r > 0 && joins(r - 1)) {
        join(r - 1);
    }
}

void Sequence::seekChunk(std::uint32_t c) const
{
    // The two totals sum the chunks before cursorChunk_, so a move costs one step per chunk and
    // nearby look-ups are cheap.
    while (cursorChunk_ < c) {
        cursorVisible_ += chunks_[cursorChunk_]->visible;
        cursorSize_ += chunks_[cursorChunk_]->size;
        ++cursorChunk_;
    }
    while (cursorChunk_ > c) {
        --cursorChunk_;
        cursorVisible_ -= chunks_[cursorChunk_]->visible;
        cursorSize_ -= chunks_[cursorChunk_]->size;
    }
}

std::size_t Sequence::seekVisible(std::size_t index) const
{
    if (index >= visible_) {
        throw DocumentError("index out of range");
    }
    while (index < cursorVisible_) {
        seekChunk(cursorChunk_ - 1);
    }
    // With visible counts 3, 0 and 4, index 3 passes the first two chunks and becomes offset 0 in
    // the third.
    while (index >= cursorVisible_ + chunks_[cursorChunk_]->visible) {
        seekChunk(cursorChunk_ + 1);
    }
    return index - cursorVisible_;
}

OpId Sequence::idAt(std::size_t index) const
{
    std::size_t want = seekVisible(index);
    for (const Run& run : chunks_[cursorChunk_]->runs) {
        if (run.visible) {
            if (want < run.length) {
                return run.at(want);
            }
            want -= run.length;
        }
    }
    throw DocumentError("element index out of step");
}

std::uint32_t Sequence::payloadAt(std::size_t index) const
{
    const std::size_t at = seekVisible(index);
    return chunks_[cursorChunk_]->payloads[at];
}

std::vector<std::pair<OpId, std::uint64_t>> Sequence::visibleRuns(std::size_t index, std::size_t count) const
{
    std::vector<std::pair<OpId, std::uint64_t>> out;
    // Answered before the index is checked, so an empty stretch may start at the very end.
    if (count == 0) {
        return out;
    }
    std::size_t skip = seekVisible(index);
    for (std::uint32_t c = cursorChunk_; c < chunks_.size() && count > 0; ++c) {
        for (const Run& run : chunks_[c]->runs) {
            if (!run.visible || count == 0) {
                continue;
            }
            if (skip >= run.length) {
                skip -= run.length;
                continue;
            }
            // For visible 10..12, hidden 13 and visible 14..17, index 1 and count 4 give two
            // elements from 11 and two from 14. A count past the end gives what there is.
            const std::uint64_t n = std::min<std::uint64_t>(count, run.length - skip);
            out.emplace_back(run.at(skip), n);
            count -= n;
            skip = 0;
        }
    }
    return out;
}

Sequence::Location Sequence::locate(OpId id) const
{
    const Place at = find(id);
    seekChunk(indexOf(*at.chunk));
    // The ordinal counts hidden elements, visibleBefore does not: with visible 10..12, hidden 13
    // and visible 14..17 at the start, 15 has ordinal 5 and 4 visible before it.
    Location loc{cursorSize_, cursorVisible_, false};
    for (std::size_t r = 0; r < at.run; ++r) {
        const Run& run = at.chunk->runs[r];
        loc.ordinal += run.length;
        loc.visibleBefore += run.visible ? run.length : 0;
    }
    const Run& run = at.chunk->runs[at.run];
    loc.ordinal += at.offset;
    loc.visible = run.visible != 0;
    loc.visibleBefore += loc.visible ? at.offset : 0;
    return loc;
}

} // namespace tf::crdt
