/*
 * Keeps page entries in order and gives the neighbouring positions from which a key for a new or
 * moved entry can be made. A list holds the order and a map from key to list iterator finds
 * entries in it, so each insertion or removal has to update both. Repair rewrites positions that
 * are invalid or not strictly ascending. Placing compares no positions, so the caller must supply
 * one that fits the chosen spot, such as a key from the matching gap.
 */
#include "core/pages/PageOrder.h"

#include "core/model/values/FractionalIndex.h"
#include "core/pages/EngineText.h"

#include <algorithm>

namespace tf {

namespace {

// Turns only InvalidKey into false; any other exception passes through to the caller.
bool isValidKey(const std::string& key)
{
    if (key.empty()) {
        return false;
    }
    try {
        FractionalIndex::validate(EngineText::fromUtf8(key));
    } catch (const FractionalIndex::InvalidKey&) {
        return false;
    }
    return true;
}

std::optional<QString> keyOf(const std::optional<std::string>& position)
{
    if (!position) {
        return std::nullopt;
    }
    return EngineText::fromUtf8(*position);
}

} // namespace

PageOrder::PageOrder(std::vector<Entry> entries)
{
    // Equal positions are ordered by key, so the result does not depend on the input order when
    // keys differ.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.position != b.position ? a.position < b.position : a.key < b.key;
    });
    byKey_.reserve(entries.size());
    for (Entry& entry : entries) {
        entries_.push_back(std::move(entry));
        // The key is read from the stored entry because the loop's own entry has just been moved
        // from. The stored iterators must stay valid while other entries come and go.
        byKey_.emplace(entries_.back().key, std::prev(entries_.end()));
    }
}

// Each entry is accepted as it stands when its key is valid and above the
// last accepted one; any other takes a key between that one and the next
// entry that would be accepted after it.
void PageOrder::repair(const std::function<void(const Entry&)>& rewritten)
{
    std::vector<Entry*> list;
    std::vector<bool> valid;
    list.reserve(entries_.size());
    valid.reserve(entries_.size());
    for (Entry& entry : entries_) {
        list.push_back(&entry);
        valid.push_back(isValidKey(entry.position));
    }
    std::optional<std::string> prev;
    // The comparison is strict, so a duplicate position is refused. With valid positions P, P, Q
    // and P below Q, the first P stays, the second gets a key between P and Q, and Q is still
    // accepted.
    const auto accepted = [&](size_t i) { return valid[i] && (!prev || list[i]->position > *prev); };
    for (size_t i = 0; i < list.size(); ++i) {
        if (accepted(i)) {
            prev = list[i]->position;
            continue;
        }
        std::optional<std::string> next;
        // Entries that fail here are passed over and get their own key when the outer loop reaches
        // them. If none qualifies, the upper end stays open.
        for (size_t j = i + 1; j < list.size(); ++j) {
            if (accepted(j)) {
                next = list[j]->position;
                break;
            }
        }
        list[i]->position = EngineText::utf8(FractionalIndex::keyBetween(keyOf(prev), keyOf(next)));
        valid[i] = true;
        prev = list[i]->position;
        // The callback sees the entry with its new position already in place; entries kept as they
        // were are not reported.
        rewritten(*list[i]);
    }
    repaired_ = true;
}

const PageOrder::Entry* PageOrder::last() const
{
    return entries_.empty() ? nullptr : &entries_.back();
}

PageOrder::At PageOrder::skipping(At at, const std::optional<std::string>& excluding) const
{
    return at != entries_.end() && excluding && at->key == *excluding ? std::next(at) : at;
}

// Passing an entry as excluding gives the gap as if it had been taken out, which suits a move. In
// A, B, C, the gap after A excluding B lies between A and C.
PageOrder::Gap PageOrder::gap(const std::optional<std::string>& after, const std::optional<std::string>& excluding) const
{
    const auto position = [&](At at) {
        return at == entries_.end() ? std::nullopt : std::optional<std::string>(at->position);
    };
    if (!after) {
        return {std::nullopt, position(skipping(entries_.begin(), excluding))};
    }
    // An unknown key, or one equal to the excluded entry, falls through to the end of the page.
    if (const auto found = byKey_.find(*after); found != byKey_.end() && after != excluding) {
        return {found->second->position, position(skipping(std::next(At(found->second)), excluding))};
    }
    for (auto at = entries_.rbegin(); at != entries_.rend(); ++at) {
        if (!excluding || at->key != *excluding) {
            return {at->position, std::nullopt};
        }
    }
    // No other entry exists, so both ends are open.
    return {};
}

// No key means the front and an unknown key the end, matching the fallbacks in gap.
PageOrder::At PageOrder::rightAfter(const std::optional<std::string>& key) const
{
    if (!key) {
        return entries_.begin();
    }
    const auto found = byKey_.find(*key);
    return found == byKey_.end() ? entries_.end() : std::next(At(found->second));
}

// An entry being moved must be removed first: insertion leaves an older entry with the same key in
// the list while the map switches to the new one.
void PageOrder::place(Entry entry, const std::optional<std::string>& after)
{
    const auto at = entries_.insert(rightAfter(after), std::move(entry));
    byKey_.insert_or_assign(at->key, at);
}

// Returns the key of the entry before the removed one, in the form that textRunAround takes. The
// result is empty both for an unknown key and for the first entry.
std::optional<std::string> PageOrder::remove(const std::string& key)
{
    const auto found = byKey_.find(key);
    if (found == byKey_.end()) {
        return std::nullopt;
    }
    const auto at = found->second;
    std::optional<std::string> before;
    if (at != entries_.begin()) {
        before = std::prev(at)->key;
    }
    byKey_.erase(found);
    entries_.erase(at);
    return before;
}

// Grows from the spot after the given key in both directions until an entry that is not text. For
// texts A and B followed by a divider, asking after A gives A and B; a run of one gives an empty
// list.
std::vector<PageOrder::Entry> PageOrder::textRunAround(const std::optional<std::string>& before) const
{
    const auto isText = [](At at) { return at->kind == PageBlock::Kind::text; };
    At start = rightAfter(before);
    while (start != entries_.begin() && isText(std::prev(start))) {
        --start;
    }
    At end = rightAfter(before);
    while (end != entries_.end() && isText(end)) {
        ++end;
    }
    if (std::distance(start, end) < 2) {
        return {};
    }
    return std::vector<Entry>(start, end);
}

} // namespace tf
