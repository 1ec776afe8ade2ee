#include "crdt/Sequence.h"

#include "crdt/DocumentError.h"

#include <algorithm>

namespace tf::crdt {

namespace {

constexpr std::size_t kMaxChunk = 512;
constexpr std::size_t kHalfChunk = kMaxChunk / 2;

} // namespace

Sequence::Sequence(const std::vector<ActorId>& actors) : actors_(actors)
{
    chunks_.push_back(std::make_unique<Chunk>());
}

bool Sequence::greater(std::uint64_t a, std::uint64_t b) const
{
    const OpId x = OpId::fromKey(a), y = OpId::fromKey(b);
    if (x.counter != y.counter) {
        return x.counter > y.counter;
    }
    return actors_[x.actor] > actors_[y.actor];
}

std::size_t Sequence::offsetOf(const Chunk& chunk, std::uint64_t key) const
{
    if (hintChunk_ == &chunk) {
        for (std::size_t i = hintOffset_ > 0 ? hintOffset_ - 1 : 0; i < std::min(hintOffset_ + 2, chunk.elems.size()); ++i) {
            if (chunk.elems[i].key == key) {
                hintOffset_ = i;
                return i;
            }
        }
    }
    for (std::size_t i = 0; i < chunk.elems.size(); ++i) {
        if (chunk.elems[i].key == key) {
            hintChunk_ = &chunk;
            hintOffset_ = i;
            return i;
        }
    }
    throw DocumentError("element index out of step");
}

void Sequence::insert(OpId ref, OpId first, std::span<const std::uint32_t> payloads)
{
    std::uint32_t c = 0;
    std::size_t o = 0;
    if (!ref.isNull()) {
        const Chunk* chunk = &chunkOf(ref.key());
        c = chunk->index;
        o = offsetOf(*chunk, ref.key()) + 1;
    }
    // Skip what was inserted after ref with a higher id, and everything after those.
    const std::uint64_t key = first.key();
    for (;;) {
        const auto& elems = chunks_[c]->elems;
        while (o < elems.size() && greater(elems[o].key, key)) {
            ++o;
        }
        if (o < elems.size() || c + 1 == chunks_.size() || !greater(chunks_[c + 1]->elems.front().key, key)) {
            break;
        }
        ++c;
        o = 0;
    }
    insertAt(c, o, first, payloads);
}

void Sequence::insertAt(std::uint32_t c, std::size_t o, OpId first, std::span<const std::uint32_t> payloads)
{
    Chunk& chunk = *chunks_[c];
    const auto at = chunk.elems.begin() + static_cast<std::ptrdiff_t>(o);
    if (payloads.size() == 1) {
        // Typing: one character at a time, no scratch run to build.
        chunk.elems.insert(at, Elem{first.key(), payloads[0], true});
        where_.set(first.key(), &chunk);
    } else {
        std::vector<Elem> fresh;
        fresh.reserve(payloads.size());
        for (std::size_t i = 0; i < payloads.size(); ++i) {
            const std::uint64_t key = OpId{first.counter + i, first.actor}.key();
            fresh.push_back({key, payloads[i], true});
            where_.set(key, &chunk);
        }
        chunk.elems.insert(at, fresh.begin(), fresh.end());
    }
    chunk.visible += static_cast<std::uint32_t>(payloads.size());
    visible_ += payloads.size();
    hintChunk_ = &chunk;
    hintOffset_ = o + payloads.size() - 1;
    if (c < cursorChunk_) {
        cursorVisible_ += payloads.size();
        cursorSize_ += payloads.size();
    }
    if (chunk.elems.size() > kMaxChunk) {
        split(c);
    }
}

void Sequence::split(std::uint32_t c)
{
    Chunk& chunk = *chunks_[c];
    std::vector<std::unique_ptr<Chunk>> pieces;
    for (std::size_t s = kHalfChunk; s < chunk.elems.size(); s += kHalfChunk) {
        auto piece = std::make_unique<Chunk>();
        const std::size_t end = std::min(s + kHalfChunk, chunk.elems.size());
        piece->elems.assign(chunk.elems.begin() + static_cast<std::ptrdiff_t>(s),
                            chunk.elems.begin() + static_cast<std::ptrdiff_t>(end));
        for (const auto& e : piece->elems) {
            piece->visible += e.visible ? 1 : 0;
            where_.set(e.key, piece.get());
        }
        chunk.visible -= piece->visible;
        pieces.push_back(std::move(piece));
    }
    chunk.elems.resize(kHalfChunk);
    const auto added = static_cast<std::uint32_t>(pieces.size());
    chunks_.insert(chunks_.begin() + c + 1, std::make_move_iterator(pieces.begin()), std::make_move_iterator(pieces.end()));
    for (std::size_t i = c + 1; i < chunks_.size(); ++i) {
        chunks_[i]->index = static_cast<std::uint32_t>(i);
    }
    if (c < cursorChunk_) {
        cursorChunk_ += added;
    }
}

void Sequence::hide(std::uint64_t key)
{
    Chunk& chunk = chunkOf(key);
    Elem& e = chunk.elems[offsetOf(chunk, key)];
    if (!e.visible) {
        return;
    }
    e.visible = false;
    --chunk.visible;
    --visible_;
    if (chunk.index < cursorChunk_) {
        --cursorVisible_;
    }
}

std::uint64_t Sequence::hideAt(std::size_t index)
{
    const std::uint64_t key = keyAt(index);
    hide(key);
    return key;
}

Sequence::Chunk& Sequence::chunkOf(std::uint64_t key) const
{
    Chunk* chunk = where_.find(key);
    if (chunk == nullptr) {
        throw DocumentError("element index out of step");
    }
    return *chunk;
}

void Sequence::seekChunk(std::uint32_t c) const
{
    while (cursorChunk_ < c) {
        cursorVisible_ += chunks_[cursorChunk_]->visible;
        cursorSize_ += chunks_[cursorChunk_]->elems.size();
        ++cursorChunk_;
    }
    while (cursorChunk_ > c) {
        --cursorChunk_;
        cursorVisible_ -= chunks_[cursorChunk_]->visible;
        cursorSize_ -= chunks_[cursorChunk_]->elems.size();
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
    while (index >= cursorVisible_ + chunks_[cursorChunk_]->visible) {
        seekChunk(cursorChunk_ + 1);
    }
    std::size_t want = index - cursorVisible_;
    const auto& elems = chunks_[cursorChunk_]->elems;
    for (std::size_t i = 0;; ++i) {
        if (elems[i].visible) {
            if (want == 0) {
                hintChunk_ = chunks_[cursorChunk_].get();
                hintOffset_ = i;
                return i;
            }
            --want;
        }
    }
}

std::uint64_t Sequence::keyAt(std::size_t index) const
{
    const std::size_t o = seekVisible(index);
    return chunks_[cursorChunk_]->elems[o].key;
}

std::uint32_t Sequence::payloadAt(std::size_t index) const
{
    const std::size_t o = seekVisible(index);
    return chunks_[cursorChunk_]->elems[o].payload;
}

Sequence::Location Sequence::locate(std::uint64_t key) const
{
    const Chunk& chunk = chunkOf(key);
    seekChunk(chunk.index);
    Location loc{cursorSize_, cursorVisible_, false};
    for (const auto& e : chunk.elems) {
        if (e.key == key) {
            loc.visible = e.visible;
            return loc;
        }
        ++loc.ordinal;
        loc.visibleBefore += e.visible ? 1 : 0;
    }
    throw DocumentError("element index out of step");
}

} // namespace tf::crdt
