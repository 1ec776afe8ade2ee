/*
 * Keeps page blocks in an order that can be changed without shifting them. A block stays in its
 * slot for good, while next_, previous_, head_ and tail_ hold the order as slot numbers, and
 * byKey_ finds slots by composed id. Inserts and moves go through place(), and blocks() empties
 * the slots in chain order, so it comes last.
 */
#include "core/pages/PageBlockChain.h"

#include "core/model/values/Text.h"

#include <algorithm>

namespace tf {

PageBlockChain::PageBlockChain(std::vector<PageBlock> blocks) : slots_(std::move(blocks))
{
    next_.reserve(slots_.size());
    previous_.reserve(slots_.size());
    for (qsizetype slot = 0; slot < static_cast<qsizetype>(slots_.size()); ++slot) {
        next_.push_back(none);
        previous_.push_back(none);
        // Blocks that share an id are all kept, each slot listed under the one key.
        byKey_[Text::composedForm(slots_[slot].id)].push_back(slot);
        linkLast(slot);
    }
}

bool PageBlockChain::contains(const QString& id) const
{
    return byKey_.contains(Text::composedForm(id));
}

void PageBlockChain::insert(const std::optional<QString>& after, PageBlock block)
{
    const QString key = Text::composedForm(block.id);
    // An id already in the chain makes the insert do nothing; the present block stays as it is.
    if (byKey_.contains(key)) {
        return;
    }
    const auto slot = static_cast<qsizetype>(slots_.size());
    slots_.push_back(std::move(block));
    next_.push_back(none);
    previous_.push_back(none);
    place(slot, after);
    // Registered after placing: a block told to follow its own id then finds no target and goes
    // last, instead of being linked to itself.
    byKey_[key].push_back(slot);
}

void PageBlockChain::move(const QString& id, const std::optional<QString>& after)
{
    const QString key = Text::composedForm(id);
    // Following itself would link the slot to itself and cut off the rest of the chain.
    if (after && Text::composedForm(*after) == key) {
        return;
    }
    const std::optional<qsizetype> slot = first(key);
    if (!slot) {
        return;
    }
    unlink(*slot);
    place(*slot, after);
}

std::vector<std::optional<qsizetype>> PageBlockChain::positions(const std::vector<QString>& ids) const
{
    std::vector<qsizetype> positionOfSlot(slots_.size(), none);
    qsizetype position = 0;
    for (qsizetype slot = head_; slot != none; slot = next_[slot]) {
        // One walk numbers all slots, so the lookups below don't have to count along the chain.
        positionOfSlot[slot] = position++;
    }
    std::vector<std::optional<qsizetype>> result;
    result.reserve(ids.size());
    for (const QString& id : ids) {
        const std::optional<qsizetype> slot = first(Text::composedForm(id));
        result.push_back(slot ? std::optional<qsizetype>(positionOfSlot[*slot]) : std::nullopt);
    }
    return result;
}

std::vector<PageBlock> PageBlockChain::blocks() &&
{
    std::vector<PageBlock> ordered;
    ordered.reserve(slots_.size());
    for (qsizetype slot = head_; slot != none; slot = next_[slot]) {
        // Leaves moved-from blocks in the slots.
        ordered.push_back(std::move(slots_[slot]));
    }
    return ordered;
}

std::optional<qsizetype> PageBlockChain::first(const QString& key) const
{
    const auto it = byKey_.constFind(key);
    if (it == byKey_.cend()) {
        return std::nullopt;
    }
    if (it->size() == 1) {
        return it->front();
    }
    // Several blocks share the id, and the list under the key isn't in chain order after moves, so
    // the chain decides which comes first.
    for (qsizetype slot = head_; slot != none; slot = next_[slot]) {
        if (std::find(it->begin(), it->end(), slot) != it->end()) {
            return slot;
        }
    }
    return std::nullopt;
}

void PageBlockChain::unlink(qsizetype slot)
{
    (previous_[slot] == none ? head_ : next_[previous_[slot]]) = next_[slot];
    (next_[slot] == none ? tail_ : previous_[next_[slot]]) = previous_[slot];
    // Cleared last, since the relinking above reads both. Unlinking 1 from 0, 1, 2 makes 2 follow
    // 0.
    next_[slot] = none;
    previous_[slot] = none;
}

// After `after`, or first when there is none.
void PageBlockChain::linkAfter(qsizetype slot, std::optional<qsizetype> after)
{
    previous_[slot] = after.value_or(none);
    // Read before the next line overwrites it. Putting 1 after 0 in the chain 0, 2 takes 2 as its
    // next, then points 0 and 2 at 1.
    next_[slot] = after ? next_[*after] : head_;
    (after ? next_[*after] : head_) = slot;
    (next_[slot] == none ? tail_ : previous_[next_[slot]]) = slot;
}

void PageBlockChain::linkLast(qsizetype slot)
{
    // In an empty chain there is no tail, and the slot becomes the head.
    linkAfter(slot, tail_ == none ? std::nullopt : std::optional<qsizetype>(tail_));
}

void PageBlockChain::place(qsizetype slot, const std::optional<QString>& after)
{
    const std::optional<qsizetype> target = after ? first(Text::composedForm(*after)) : std::nullopt;
    // No `after` means first place; one that isn't in the chain means last.
    if (after && !target) {
        linkLast(slot);
    } else {
        linkAfter(slot, target);
    }
}

} // namespace tf
