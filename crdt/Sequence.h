#pragma once

#include "crdt/ChangeHash.h"
#include "crdt/IdRanges.h"
#include "crdt/KeyIndex.h"
#include "crdt/OpId.h"
#include "crdt/Payloads.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace tf::crdt {

// The elements of a text or list in their replicated order (RGA): an element sits after
// the element it was inserted after, and of several inserted after the same element the
// one with the highest id comes first. Deleted elements stay as hidden tombstones, so
// later operations can still name them.
//
// Elements are kept as runs: consecutive ids of one actor, side by side and all visible or
// all hidden, are one run, cut when an insert lands inside it or a delete covers part of
// it. Runs live in chunks of bounded size, which hold the payloads (characters, or indices
// into the owner's values) of their visible elements only; a cursor remembers the last
// chunk visited, since edits cluster.
class Sequence {
public:
    struct Location {
        std::size_t ordinal;       // position among all elements, hidden ones included
        std::size_t visibleBefore; // visible elements before it
        bool visible;
    };

    explicit Sequence(const std::vector<ActorId>& actors);
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;

    std::size_t length() const { return visible_; }
    // Runs of elements, hidden ones included: what the sequence's memory grows with.
    std::size_t runCount() const { return runs_; }
    bool contains(OpId id) const { return inserted_.covers(id, 1); }
    const IdRanges& elements() const { return inserted_; }

    // Inserts payloads with the ids first, first + 1, ... after ref (null: at the head).
    void insert(OpId ref, OpId first, std::span<const std::uint32_t> payloads);
    // Hides the elements first .. first + count - 1; what is hidden already costs nothing.
    void hide(OpId first, std::uint64_t count);
    OpId idAt(std::size_t index) const;
    std::uint32_t payloadAt(std::size_t index) const;
    // The visible elements index .. index + count - 1 as runs of consecutive ids, in order.
    std::vector<std::pair<OpId, std::uint64_t>> visibleRuns(std::size_t index, std::size_t count) const;
    Location locate(OpId id) const;

    // A run as a saved state lists them, in order.
    struct SavedRun {
        OpId first;
        std::uint64_t count;
        bool visible;
    };
    // Appends the payloads of the next count visible elements, in order.
    using PayloadSource = std::function<void(Payloads& into, std::size_t count)>;
    // Fills an empty sequence with the runs, which show `shown` elements, taking their payloads
    // from payloads a chunk at a time. Throws DocumentError on a run that is no run, when the
    // runs show other than `shown` elements and when an id is listed twice.
    void assign(std::span<const SavedRun> runs, std::size_t shown, const PayloadSource& payloads);

    // Calls f(first, count, visible) for each run in order, neighbours that could be one run
    // joined, so that equal sequences give equal calls however their runs were cut.
    template <typename F>
    void forEachRun(F&& f) const
    {
        OpId first;
        std::uint64_t count = 0;
        bool visible = false;
        for (const auto& chunk : chunks_) {
            for (const Run& run : chunk->runs) {
                if (count > 0 && run.actor == first.actor && run.counter == first.counter + count
                    && (run.visible != 0) == visible) {
                    count += run.length;
                    continue;
                }
                if (count > 0) {
                    f(first, count, visible);
                }
                first = run.at(0);
                count = run.length;
                visible = run.visible != 0;
            }
        }
        if (count > 0) {
            f(first, count, visible);
        }
    }

    template <typename F>
    void forEachVisible(F&& f) const
    {
        for (const auto& chunk : chunks_) {
            chunk->payloads.forEach(f);
        }
    }

private:
    struct Run {
        std::uint64_t counter;
        std::uint32_t actor;
        std::uint32_t length : 31;
        std::uint32_t visible : 1;

        OpId at(std::uint64_t k) const { return {counter + k, actor}; }
    };
    struct Chunk {
        std::vector<Run> runs;
        Payloads payloads; // of the visible elements, in order
        std::uint32_t visible = 0;
        std::uint64_t size = 0; // hidden runs may be long
        std::uint32_t index = 0;
    };
    struct Place {
        Chunk* chunk;
        std::size_t run;
        std::uint64_t offset; // of the element within its run
    };

    static std::uint64_t indexKey(OpId id) { return std::uint64_t{id.actor} << 43 | id.counter; }
    bool greater(OpId a, OpId b) const;
    Place find(OpId id) const;
    void index() const;
    // Where find looks first: inserts name the element typed last.
    void remember(std::uint32_t chunk, std::size_t run) const;
    // Cuts the run so that a new run starts at offset; gives the new run's index.
    std::size_t cut(Chunk& chunk, std::size_t run, std::uint64_t offset);
    std::size_t payloadOffset(const Chunk& chunk, std::size_t run) const;
    // Puts new visible payloads at p of the chunk, whose runs already count them.
    void addVisible(std::uint32_t chunk, std::size_t p, OpId first, std::span<const std::uint32_t> payloads);
    void hideStretch(OpId first, std::uint64_t count);
    void mergeHidden(Chunk& chunk, std::size_t run);
    void splitIfLarge(std::uint32_t chunk);
    // A chunk's place in chunks_. A split renumbers only its pieces; the chunks after them are
    // renumbered when one of them is asked for, so typing that splits chunk after chunk costs
    // no walk over all the later ones each time.
    std::uint32_t indexOf(const Chunk& chunk) const;
    void seekChunk(std::uint32_t chunk) const;
    // Moves the cursor to the chunk holding the visible element at index; gives the index
    // among that chunk's visible elements.
    std::size_t seekVisible(std::size_t index) const;

    const std::vector<ActorId>& actors_;
    std::vector<std::unique_ptr<Chunk>> chunks_;
    // indexKey of each run's first id -> its chunk. A loaded sequence builds it when
    // something first looks a run up: opening a page to read it builds no tree.
    mutable KeyIndex<Chunk*> runStarts_;
    mutable bool unindexed_ = false;
    IdRanges inserted_;
    IdRanges hidden_;
    std::size_t visible_ = 0;
    std::size_t runs_ = 0;
    mutable std::size_t staleFrom_ = 1; // chunks from here on may hold an old index
    mutable std::uint32_t lastChunk_ = UINT32_MAX; // where find found a run last
    mutable Place lastFound_{nullptr, 0, 0};
    mutable std::uint32_t cursorChunk_ = 0;
    mutable std::size_t cursorVisible_ = 0; // visible elements before the cursor's chunk
    mutable std::size_t cursorSize_ = 0;    // elements before the cursor's chunk
};

} // namespace tf::crdt
