#include "core/store/ManualOrderPlaces.h"

#include "core/model/rules/RecordOrder.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace tf {

namespace {

constexpr std::ptrdiff_t unplaced = -1;
constexpr std::size_t namesReadAhead = 256;

// A name's ends and length, mixed: ids differ in their last characters,
// and the rare names that tie are told apart whole.
std::size_t hashOf(QStringView name)
{
    const auto size = static_cast<std::size_t>(name.size());
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    // Two fixed loads for all but the shortest names: a load of a length
    // known only at run time is a call.
    if (size >= 4) {
        std::memcpy(&first, name.data(), sizeof first);
        std::memcpy(&last, name.data() + (size - 4), sizeof last);
    } else {
        std::memcpy(&first, name.data(), size * sizeof(char16_t));
        last = first;
    }
    std::uint64_t mixed = (last ^ std::rotl(first, 29) ^ size) * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(mixed ^ (mixed >> 32));
}

// The to-dos asked about by their ids' hashes, open addressing: small
// enough to stay in the cache while the names are walked. A bit per part of
// a hash, some 128 for each asked, turns most names away before the table,
// whose slots a third or so filled would mislead the branch at each.
class Asked {
public:
    explicit Asked(const std::vector<TaskRecord>& open)
        : open_(open), slots_(std::bit_ceil(2 * open.size() + 2), empty), mask_(slots_.size() - 1),
          hashes_(open.size()), seen_(std::min<std::size_t>(slots_.size(), 1 << 14), 0),
          seenMask_(seen_.size() * 64 - 1)
    {
        for (std::size_t i = 0; i < open.size(); ++i) {
            hashes_[i] = hashOf(open[i].id);
            const std::size_t bit = (hashes_[i] >> 40) & seenMask_;
            seen_[bit / 64] |= std::uint64_t(1) << (bit % 64);
            std::size_t slot = hashes_[i] & mask_;
            while (slots_[slot] != empty)
                slot = (slot + 1) & mask_;
            slots_[slot] = static_cast<std::int32_t>(i);
        }
    }

    // The to-do a name of this hash names, if asked about; else
    // open.size(). `name()` gives the name, read only on a hash asked about.
    template <class Name>
    std::size_t find(std::size_t hash, const Name& name) const
    {
        const std::size_t bit = (hash >> 40) & seenMask_;
        if ((seen_[bit / 64] & (std::uint64_t(1) << (bit % 64))) == 0)
            return open_.size();
        for (std::size_t slot = hash & mask_; slots_[slot] != empty; slot = (slot + 1) & mask_) {
            const auto i = static_cast<std::size_t>(slots_[slot]);
            if (hashes_[i] == hash && open_[i].id == name())
                return i;
        }
        return open_.size();
    }

private:
    static constexpr std::int32_t empty = -1;

    const std::vector<TaskRecord>& open_;
    std::vector<std::int32_t> slots_;
    std::size_t mask_;
    std::vector<std::size_t> hashes_;
    std::vector<std::uint64_t> seen_;
    std::size_t seenMask_;
};

} // namespace

ManualOrderPlaces::ManualOrderPlaces(QString preferenceID, sql::Handle& h) : names_(std::move(preferenceID), h) {}

std::optional<std::vector<TaskRecord>> ManualOrderPlaces::first(std::vector<TaskRecord> open, std::size_t rows)
{
    // One to-do has one order: a section of one title by tag is not looked
    // for through a long order's names.
    if (open.size() <= 1) {
        open.resize(std::min(rows, open.size()));
        return open;
    }
    if (!sortTried_ && !hashes_.empty() && walked_ >= walksBeforeSort * hashes_.size()) {
        sortTried_ = true;
        sortNames();
    }
    std::optional<std::vector<std::ptrdiff_t>> found
        = sorted_.empty() ? walkedPlaces(open, rows) : std::optional(sortedPlaces(open));
    if (!found)
        return std::nullopt;
    const std::vector<std::ptrdiff_t>& places = *found;
    std::vector<std::pair<std::ptrdiff_t, std::size_t>> order;
    order.reserve(open.size());
    for (std::size_t i = 0; i < open.size(); ++i)
        order.emplace_back(places[i], i);
    const auto unnamed = std::partition(order.begin(), order.end(), [](const auto& p) { return p.first != unplaced; });
    std::sort(order.begin(), unnamed);
    // Short of the rows, the names are all read: the rest are named nowhere,
    // only as many sorted as the rows lack.
    const auto named = static_cast<std::size_t>(unnamed - order.begin());
    if (named < rows) {
        const auto lacking = static_cast<std::ptrdiff_t>(std::min(rows - named, order.size() - named));
        std::partial_sort(unnamed, unnamed + lacking, order.end(),
            [&](const auto& a, const auto& b) { return RecordOrder::recent(open[a.second], open[b.second]); });
    }
    std::vector<TaskRecord> first;
    first.reserve(std::min(rows, open.size()));
    for (std::size_t k = 0; k < order.size() && first.size() < rows; ++k)
        first.push_back(std::move(open[order[k].second]));
    return first;
}

std::optional<std::vector<std::ptrdiff_t>> ManualOrderPlaces::walkedPlaces(
    const std::vector<TaskRecord>& open, std::size_t rows)
{
    std::vector<std::ptrdiff_t> places(open.size(), unplaced);
    const Asked asked(open);
    std::size_t placed = 0;
    // Once `rows` of them are placed, any other is placed after them, if at
    // all.
    for (std::size_t at = 0; placed < std::min(rows, open.size()); ++at, ++walked_) {
        if (at == namesReadUpTo)
            return std::nullopt;
        if (at == hashes_.size() && !readTo(at))
            break;
        const std::size_t i = asked.find(hashes_[at], [&] { return texts_[at]; });
        if (i < open.size() && places[i] == unplaced) {
            places[i] = static_cast<std::ptrdiff_t>(at);
            ++placed;
        }
    }
    return places;
}

std::ptrdiff_t ManualOrderPlaces::firstMention(QStringView text, std::size_t hash) const
{
    const auto part = static_cast<std::uint32_t>(hash);
    auto at = std::lower_bound(
        sorted_.begin(), sorted_.end(), part, [](const Keyed& k, std::uint32_t h) { return k.hash < h; });
    for (; at != sorted_.end() && at->hash == part; ++at) {
        const auto place = static_cast<std::size_t>(at->at);
        if (hashes_[place] == hash && texts_[place] == text)
            return at->at;
    }
    return unplaced;
}

std::vector<std::ptrdiff_t> ManualOrderPlaces::sortedPlaces(const std::vector<TaskRecord>& open) const
{
    std::vector<std::ptrdiff_t> places(open.size(), unplaced);
    for (std::size_t i = 0; i < open.size(); ++i)
        places[i] = firstMention(open[i].id, hashOf(open[i].id));
    return places;
}

// Sorted by radix, sixteen bits at a time: each pass keeps the order of the
// last, so places of one part stay in the order's, at a few nanoseconds a
// name where a hash table's fill missed the cache at each.
void ManualOrderPlaces::sortNames()
{
    if (readTo(namesReadUpTo))
        return;
    std::vector<Keyed> keyed(hashes_.size());
    for (std::size_t at = 0; at < hashes_.size(); ++at)
        keyed[at] = {static_cast<std::uint32_t>(hashes_[at]), static_cast<std::int32_t>(at)};
    std::vector<Keyed> passed(keyed.size());
    for (const int shift : {0, 16}) {
        std::vector<std::size_t> starts(65537, 0);
        for (const Keyed& k : keyed)
            ++starts[((k.hash >> shift) & 0xFFFF) + 1];
        for (std::size_t d = 1; d < starts.size(); ++d)
            starts[d] += starts[d - 1];
        for (const Keyed& k : keyed)
            passed[starts[(k.hash >> shift) & 0xFFFF]++] = k;
        keyed.swap(passed);
    }
    sorted_ = std::move(keyed);
}

bool ManualOrderPlaces::readTo(std::size_t at)
{
    while (at >= hashes_.size() && !whole_) {
        // Read ahead a batch at a time: a name read one call at a time cost
        // more than its split.
        if (names_.nextPlain(texts_, namesReadAhead) == 0) {
            const std::optional<QStringView> name = names_.next();
            if (!name) {
                whole_ = true;
                break;
            }
            texts_.push_back(*name);
        }
        for (std::size_t k = hashes_.size(); k < texts_.size(); ++k)
            hashes_.push_back(hashOf(texts_[k]));
    }
    return at < hashes_.size();
}

} // namespace tf
