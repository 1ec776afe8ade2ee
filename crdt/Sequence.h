#pragma once

#include "crdt/ChangeHash.h"
#include "crdt/KeyTable.h"
#include "crdt/OpId.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace tf::crdt {

// The elements of a text or list in their replicated order (RGA): an element sits after
// the element it was inserted after, and of several inserted after the same element the
// one with the highest id comes first. Deleted elements stay as hidden tombstones, so
// later operations can still name them. Elements live in chunks of bounded size; a cursor
// remembers the last chunk visited, since edits cluster.
class Sequence {
public:
    struct Elem {
        std::uint64_t key;     // OpId::key() of the inserting op
        std::uint32_t payload; // a character, or an index into the owner's values
        bool visible;
    };

    struct Location {
        std::size_t ordinal;       // position among all elements, hidden ones included
        std::size_t visibleBefore; // visible elements before it
        bool visible;
    };

    explicit Sequence(const std::vector<ActorId>& actors);
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;

    std::size_t length() const { return visible_; }
    bool contains(std::uint64_t key) const { return where_.contains(key); }

    // Inserts payloads with the ids first, first + 1, ... after ref (null: at the head).
    void insert(OpId ref, OpId first, std::span<const std::uint32_t> payloads);
    void hide(std::uint64_t key);
    // Hides the visible element at index and gives its key.
    std::uint64_t hideAt(std::size_t index);
    std::uint64_t keyAt(std::size_t index) const;
    std::uint32_t payloadAt(std::size_t index) const;
    Location locate(std::uint64_t key) const;

    template <typename F>
    void forEachVisible(F&& f) const
    {
        for (const auto& chunk : chunks_) {
            for (const auto& e : chunk->elems) {
                if (e.visible) {
                    f(e);
                }
            }
        }
    }

private:
    struct Chunk {
        std::vector<Elem> elems;
        std::uint32_t visible = 0;
        std::uint32_t index = 0;
    };

    bool greater(std::uint64_t a, std::uint64_t b) const;
    std::size_t offsetOf(const Chunk& chunk, std::uint64_t key) const;
    void insertAt(std::uint32_t chunk, std::size_t offset, OpId first, std::span<const std::uint32_t> payloads);
    void split(std::uint32_t chunk);
    Chunk& chunkOf(std::uint64_t key) const;
    void seekChunk(std::uint32_t chunk) const;
    // Moves the cursor to the chunk holding the visible element at index; gives its offset there.
    std::size_t seekVisible(std::size_t index) const;

    const std::vector<ActorId>& actors_;
    std::vector<std::unique_ptr<Chunk>> chunks_;
    KeyTable<Chunk> where_;
    std::size_t visible_ = 0;
    // Where the last element looked up or inserted sits: typing goes on right after it.
    mutable const Chunk* hintChunk_ = nullptr;
    mutable std::size_t hintOffset_ = 0;
    mutable std::uint32_t cursorChunk_ = 0;
    mutable std::size_t cursorVisible_ = 0; // visible elements before the cursor's chunk
    mutable std::size_t cursorSize_ = 0;    // elements before the cursor's chunk
};

} // namespace tf::crdt
