/*
 * Indexes a state's visible characters as runs of consecutive ids, so that an element id leads to
 * its character or to the visible element before it. Building lays the characters of all the texts
 * end to end in one string, and each run keeps its offset there. Both look-ups go through one run
 * search, which remembers its last hit.
 */
#include "crdt/KnownChars.h"

#include "crdt/ByteWriter.h"
#include "crdt/OpSet.h"

#include <algorithm>

namespace tf::crdt {

KnownChars KnownChars::of(const OpSet& ops, bool reachableOnly)
{
    KnownChars k;
    // By id, the actors by their bytes: the writer and the reader of a body number actors
    // differently.
    std::vector<std::pair<OpId, const Sequence*>> texts;
    ops.forEachText([&](OpId text, const Sequence& seq) { texts.emplace_back(text, &seq); }, reachableOnly);
    std::sort(texts.begin(), texts.end(), [&](const auto& a, const auto& b) { return ops.less(a.first, b.first); });
    for (const auto& [text, seq] : texts) {
        auto& runs = k.runs_[text.key()];
        // Filled in text order: offset and prev carry over from one visible run to the next, and
        // hidden runs change neither.
        std::size_t offset = k.chars_.size();
        OpId prev;
        seq->forEachRun([&](OpId first, std::uint64_t count, bool visible) {
            if (visible) {
                runs.push_back({place(first), count, offset, prev});
                offset += count;
                prev = {first.counter + count - 1, first.actor};
            }
        });
        seq->forEachVisible([&](std::uint32_t c) { k.chars_.push_back(static_cast<char32_t>(c)); });
        // Sorted by id only now, for the binary search; offset and prev already hold the text
        // order.
        std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.place < b.place; });
    }
    ByteWriter dictionary;
    for (char32_t c : k.chars_) {
        dictionary.varint(c);
    }
    k.dictionary_ = dictionary.take();
    return k;
}

const KnownChars::Run* KnownChars::find(OpId text, OpId element) const
{
    if (lastRuns_ == nullptr || lastText_ != text.key()) {
        const auto it = runs_.find(text.key());
        if (it == runs_.end()) {
            return nullptr;
        }
        lastRuns_ = &it->second;
        lastText_ = text.key();
        lastRun_ = 0;
    }
    const auto& runs = *lastRuns_;
    const std::uint64_t p = place(element);
    // The place is compared first because the subtraction would wrap for a run that starts after
    // p.
    const auto holds = [&](std::size_t i) { return i < runs.size() && runs[i].place <= p && p - runs[i].place < runs[i].count; };
    if (holds(lastRun_)) {
        return &runs[lastRun_];
    }
    if (holds(lastRun_ + 1)) {
        return &runs[++lastRun_];
    }
    // An id before the first run or in a gap between runs gives null and leaves lastRun_ as it
    // was.
    const auto it = std::upper_bound(runs.begin(), runs.end(), p, [](std::uint64_t v, const Run& r) { return v < r.place; });
    if (it == runs.begin() || !holds(static_cast<std::size_t>(it - runs.begin()) - 1)) {
        return nullptr;
    }
    lastRun_ = static_cast<std::size_t>(it - runs.begin()) - 1;
    return &runs[lastRun_];
}

std::optional<char32_t> KnownChars::at(OpId text, OpId element) const
{
    const Run* r = find(text, element);
    if (r == nullptr) {
        return std::nullopt;
    }
    // In a run starting at counter 10 with offset 20, counter 12 gives chars_[22].
    return chars_[r->offset + (place(element) - r->place)];
}

std::optional<OpId> KnownChars::before(OpId text, OpId element) const
{
    const Run* r = find(text, element);
    if (r == nullptr) {
        return std::nullopt;
    }
    // Ids within a run are consecutive, so only its first element needs the stored prev.
    return place(element) == r->place ? r->prev : OpId{element.counter - 1, element.actor};
}

} // namespace tf::crdt
